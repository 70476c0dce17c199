// A settings box whose text was refused at confirm: focused with its text selected, and the
// reason beside it in a tool tip until the box is edited.
#pragma once

#include "core/settings_texts.h"

class QLineEdit;

namespace torumea {

void refuse_box(QLineEdit*, box_refusal);

} // namespace torumea
