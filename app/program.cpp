#include "app/program.h"

#include "core/ledger_lock.h"
#include "ui/main_window.h"
#include "ui/messages.h"
#include "ui/termination.h"
#include "ui/toolkit.h"

#include <QApplication>
#include <QSessionManager>

#include <cstdio>
#include <memory>

namespace torumea {

int run_program(const std::filesystem::path& ledger) {
    std::unique_ptr<main_window> window;
    on_termination_signal(qApp, [&window] {
        if (window)
            window->end_now();
        else
            close_modal_widgets();
    });

    // A folder where nothing can be saved needs no lock: the first save says so.
    const ledger_lock lock(ledger);
    if (lock.state() == ledger_lock::outcome::in_use ||
        lock.state() == ledger_lock::outcome::unusable) {
        const QString text =
            lock.state() == ledger_lock::outcome::in_use
                ? ledger_in_use_text(path_text(ledger))
                : lock_unusable_text(path_text(lock_path(ledger)), reason_text(lock.error()));
        std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
        show_warning(nullptr, program_caption(), text);
        return 1;
    }

    window = std::make_unique<main_window>(ledger);
    QObject::connect(qApp, &QGuiApplication::commitDataRequest, window.get(),
                     [&window](QSessionManager&) { window->save_now(); });
    window->show();
    const int status = QApplication::exec();
    window.reset();
    return status;
}

} // namespace torumea
