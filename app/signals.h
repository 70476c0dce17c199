// SIGTERM, SIGINT and SIGHUP end the program as the main window's close box does, so the
// close-time save runs. The handlers only write a byte to a pipe that the event loop watches.
#pragma once

#include <functional>

class QObject;

namespace torumea {

// Catches the three signals from now on. Called first thing in main, so that a signal that
// comes before the window is up waits for it instead of killing the program.
void catch_termination_signals();

// Calls act on the event loop for each of those signals, one that came early included.
void on_termination_signal(QObject* context, std::function<void()> act);

} // namespace torumea
