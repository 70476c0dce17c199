// Qt's messages while the application is being made. Until it stands they are held back, so
// that a start without a usable display ends with one line naming what is missing and exit
// status 1, instead of Qt's paragraph and an abort; once it stands they are let through.
#pragma once

#include <QStringList>

namespace torumea {

class start_up_messages {
public:
    // arguments: the command line as main got it, for a -platform given there.
    explicit start_up_messages(const QStringList& arguments);
    // Lets the messages held back through, and every later one.
    ~start_up_messages();
    start_up_messages(const start_up_messages&) = delete;
    start_up_messages& operator=(const start_up_messages&) = delete;
};

// What is missing for the window system named, in one line: the platform and the display.
QString missing_display_text(const QString& platform);

} // namespace torumea
