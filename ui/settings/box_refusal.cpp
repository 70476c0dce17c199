/*
 * Shows why a box was refused, in one label per window that moves to the latest refused box.
 * note_of() finds or makes that label, show_refusal_note() fills and places it, and
 * take_refusal_note() hides it only while it is recorded against that box. refuse_box() also
 * selects the text and watches the box, so that the first edit withdraws the reason.
 */
#include "ui/settings/box_refusal.h"

#include "ui/texts/messages.h"
#include "ui/toolkit/toolkit.h"

#include <QLabel>
#include <QLineEdit>
#include <QPoint>
#include <QPointer>
#include <QVariant>

#include <algorithm>

namespace torumea {

namespace {

constexpr const char* watched_property = "torumea_refusal_watched";
// The box the note is shown for.
constexpr const char* box_property = "torumea_refused_box";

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
    // One connection per box is enough, so a second refusal must not add another.
    if (box->property(watched_property).toBool()) return;
    box->setProperty(watched_property, true);
    QObject::connect(box, &QLineEdit::textChanged, box, [box, note = QPointer<QLabel>(note)] {
        if (box->toolTip().isEmpty()) return;
        box->setToolTip({});
        if (note) note->hide();
    });
}

} // namespace

void show_refusal_note(QWidget* box, const QString& reason) {
    box->setToolTip(reason);
    QWidget* window = box->window();
    QLabel* note = note_of(window);
    note->setText(reason);
    note->adjustSize();
    QPoint at = box->mapTo(window, QPoint(0, box->height()));
    // Keeps the note inside the window: in one 300 wide, a note 120 wide wanted at 250 goes to
    // 180, and one wider than the window starts at 0.
    at.setX(std::max(0, std::min(at.x(), window->width() - note->width())));
    note->move(at);
    note->raise();
    note->show();
    note->setProperty(box_property, QVariant::fromValue(static_cast<QObject*>(box)));
}

void take_refusal_note(QWidget* box) {
    box->setToolTip({});
    QLabel* note = box->window()->findChild<QLabel*>(QString::fromLatin1(refusal_note_name));
    // Another box may have taken the note over since; then it must stay up.
    if (note && note->property(box_property).value<QObject*>() == box) note->hide();
}

void refuse_box(QLineEdit* box, box_refusal reason) {
    select_for_correction(box);
    show_refusal_note(box, refusal_text(reason));
    forget_reason_on_edit(box, note_of(box->window()));
}

} // namespace torumea
