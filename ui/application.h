// What every トルメア process sets up before its first window.
#pragma once

class QApplication;

namespace torumea {

// The program's icon on every window, its desktop entry, the look the layouts assume and the
// program font.
void set_up_application(QApplication&);

} // namespace torumea
