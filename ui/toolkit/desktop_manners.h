// What a desktop's users expect of every window, whichever style draws it: Enter presses the
// focused command button, and a box not being typed in shows the start of its text.
#pragma once

class QApplication;
class QLineEdit;

namespace torumea {

// Once for the whole program: Enter and the keypad's Enter press the focused push button
// (there is no default button, so Enter in a text box still does nothing), and a box that
// loses the focus shows the start of its text, where a number's sign and first digits are.
void install_desktop_manners(QApplication&);

// A text the program writes into the box while the user is elsewhere is shown from its start,
// not scrolled to its end.
void show_start_of_set_texts(QLineEdit*);

} // namespace torumea
