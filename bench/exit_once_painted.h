// Ends a start-up measurement once the first window has been painted: the process has come as
// far as a shown window, and does nothing a program does at its end (no window is closed, so
// nothing is saved). Both start-up programs end this way.
#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <QObject>

class exit_once_painted : public QObject {
public:
    explicit exit_once_painted(QCoreApplication& app) { app.installEventFilter(this); }

    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint && !painted_) {
            painted_ = true;
            // The event loop ends once the paint pass this event belongs to is over, before
            // anything queued during it (what a program does after its first paint); exit()
            // closes no window.
            QCoreApplication::exit(0);
        }
        return false;
    }

private:
    bool painted_ = false;
};
