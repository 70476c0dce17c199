#include "ui/box_refusal.h"

#include "ui/messages.h"
#include "ui/toolkit.h"

#include <QLineEdit>
#include <QPoint>
#include <QToolTip>

namespace torumea {

namespace {

constexpr const char* watched_property = "torumea_refusal_watched";

// The reason goes as soon as the box is changed, by typing or from code.
void forget_reason_on_edit(QLineEdit* box) {
    if (box->property(watched_property).toBool()) return;
    box->setProperty(watched_property, true);
    QObject::connect(box, &QLineEdit::textChanged, box, [box] {
        if (box->toolTip().isEmpty()) return;
        box->setToolTip({});
        QToolTip::hideText();
    });
}

} // namespace

void refuse_box(QLineEdit* box, box_refusal reason) {
    select_for_correction(box);
    const QString text = refusal_text(reason);
    box->setToolTip(text);
    forget_reason_on_edit(box);
    // Just below the box, so that it stays readable while the box is retyped.
    QToolTip::showText(box->mapToGlobal(QPoint(0, box->height())), text, box);
}

} // namespace torumea
