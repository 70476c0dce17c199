#include "ui/settings/box_refusal.h"

#include "ui/texts/messages.h"
#include "ui/toolkit/toolkit.h"

#include <QLabel>
#include <QLineEdit>
#include <QPoint>
#include <QPointer>

#include <algorithm>

namespace torumea {

namespace {

constexpr const char* watched_property = "torumea_refusal_watched";

// Drawn as a tool tip is, over whatever stands below the box, as a balloon tip would be.
QLabel* note_of(QWidget* window) {
    if (auto* note = window->findChild<QLabel*>(QString::fromLatin1(refusal_note_name)))
        return note;
    auto* note = new QLabel(window);
    note->setObjectName(QString::fromLatin1(refusal_note_name));
    note->setFrameShape(QFrame::Box);
    note->setAutoFillBackground(true);
    note->setBackgroundRole(QPalette::ToolTipBase);
    note->setForegroundRole(QPalette::ToolTipText);
    note->setMargin(2);
    return note;
}

// The reason goes as soon as the box is changed.
void forget_reason_on_edit(QLineEdit* box, QLabel* note) {
    if (box->property(watched_property).toBool()) return;
    box->setProperty(watched_property, true);
    QObject::connect(box, &QLineEdit::textChanged, box, [box, note = QPointer<QLabel>(note)] {
        if (box->toolTip().isEmpty()) return;
        box->setToolTip({});
        if (note) note->hide();
    });
}

} // namespace

void refuse_box(QLineEdit* box, box_refusal reason) {
    select_for_correction(box);
    const QString text = refusal_text(reason);
    box->setToolTip(text);
    QWidget* window = box->window();
    QLabel* note = note_of(window);
    note->setText(text);
    note->adjustSize();
    QPoint at = box->mapTo(window, QPoint(0, box->height()));
    at.setX(std::max(0, std::min(at.x(), window->width() - note->width())));
    note->move(at);
    note->raise();
    note->show();
    forget_reason_on_edit(box, note);
}

} // namespace torumea
