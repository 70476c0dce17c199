// A settings box whose text was refused at confirm: focused with its text selected, and the
// reason in a small note just below it (and in its tool tip) until the box is edited.
#pragma once

#include "core/ledger/settings_texts.h"

class QLineEdit;

namespace torumea {

// The note's objectName; one a window, moved to the box refused last.
constexpr const char* refusal_note_name = "refusal_note";

void refuse_box(QLineEdit*, box_refusal);

} // namespace torumea
