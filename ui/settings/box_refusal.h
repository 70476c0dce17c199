// A box whose text was refused: the reason in a small note just below it (and in its tool tip)
// until the box is edited. A settings box refused at confirm is also focused with its text
// selected.
#pragma once

#include "core/ledger/settings_texts.h"

#include <QString>

class QLineEdit;
class QWidget;

namespace torumea {

// The note's objectName; one a window, moved to the box refused last.
constexpr const char* refusal_note_name = "refusal_note";

void refuse_box(QLineEdit*, box_refusal);

// The note below any box, with the reason given; it stays until the box's note is taken away.
void show_refusal_note(QWidget* box, const QString& reason);
// Takes the note away if it is the box's, and the box's tool tip with it.
void take_refusal_note(QWidget* box);

} // namespace torumea
