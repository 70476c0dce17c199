// What every トルメア process sets up before its first window.
#pragma once

class QApplication;

namespace torumea {

// Qt's own texts in the user's language, the program's icon on every window (once a first
// window is painted, when none is shown yet), its desktop
// entry, the look the layouts assume, the program font and the keys every window shares.
void set_up_application(QApplication&);

} // namespace torumea
