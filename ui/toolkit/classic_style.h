// The look the windows' layouts assume, drawn once for all of them: a frame's caption sits on
// its border line, and every option button's circle fits the lowest option buttons laid out.
#pragma once

class QStyle;

namespace torumea {

// A new style for QApplication::setStyle, which takes it over.
QStyle* make_classic_style();

} // namespace torumea
