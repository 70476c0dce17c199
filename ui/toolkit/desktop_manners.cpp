#include "ui/toolkit/desktop_manners.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

namespace torumea {

namespace {

bool is_enter(const QKeyEvent* key) {
    const Qt::KeyboardModifiers others = key->modifiers() & ~Qt::KeypadModifier;
    return (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && others == 0;
}

class manners : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::KeyPress) {
            // Key events also reach the parents of the focus widget that ignored them; only
            // the button itself is pressed.
            auto* button = qobject_cast<QPushButton*>(watched);
            const auto* key = static_cast<const QKeyEvent*>(event);
            if (button && button->hasFocus() && is_enter(key)) {
                if (!key->isAutoRepeat() && button->isEnabled()) button->click();
                return true;
            }
        } else if (event->type() == QEvent::FocusOut) {
            // A context menu or another window taking the focus keeps the selection the user
            // may be about to copy.
            const Qt::FocusReason reason = static_cast<const QFocusEvent*>(event)->reason();
            if (auto* box = qobject_cast<QLineEdit*>(watched);
                box && reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason)
                box->setCursorPosition(0);
        }
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

void install_desktop_manners(QApplication& app) {
    // Once, however often the application is set up: a second filter would press twice.
    const QString name = QStringLiteral("torumea_desktop_manners");
    if (app.findChild<manners*>(name, Qt::FindDirectChildrenOnly)) return;
    auto* filter = new manners(&app);
    filter->setObjectName(name);
    app.installEventFilter(filter);
}

void show_start_of_set_texts(QLineEdit* box) {
    // setText() leaves the cursor at the end, also when the text stays the same (no
    // textChanged then), and resets the modified flag that typing sets; a selection made for
    // the user to type over stays.
    const auto to_start = [box] {
        if (!box->hasFocus() && !box->isModified() && !box->hasSelectedText() &&
            box->cursorPosition() != 0)
            box->setCursorPosition(0);
    };
    QObject::connect(box, &QLineEdit::textChanged, box, to_start);
    QObject::connect(box, &QLineEdit::cursorPositionChanged, box, to_start);
}

} // namespace torumea
