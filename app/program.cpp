#include "app/program.h"

#include "app/command_line.h"
#include "app/signals.h"
#include "core/ledger_session.h"
#include "ui/application.h"
#include "ui/main_window.h"
#include "ui/messages.h"
#include "ui/toolkit.h"

#include <QApplication>
#include <QSessionManager>

#include <cstdio>
#include <memory>

namespace torumea {

int start_program(int argc, char* argv[], void (*once_set_up)(QApplication&)) {
    // First, so that a signal during start-up waits for the window instead of killing it.
    catch_termination_signals();
    // Before QApplication, which needs a display: --help and --version need none.
    const command_line command = read_command_line(argc, argv);
    if (command.state != command_line::outcome::run) return report(command);

    QApplication app(argc, argv);
    set_up_application(app);
    if (once_set_up) once_set_up(app);
    return run_program(command.ledger);
}

int run_program(const std::filesystem::path& ledger) {
    std::unique_ptr<main_window> window;
    on_termination_signal(qApp, [&window] {
        if (window)
            window->end_now();
        else
            close_modal_widgets();
    });

    // The lock first: a ledger another program holds is neither read nor written.
    auto session = std::make_unique<ledger_session>(ledger);
    if (!session->usable()) {
        const QString text = session->lock_state() == ledger_lock::outcome::in_use
                                 ? ledger_in_use_text(path_text(ledger))
                                 : lock_unusable_text(path_text(lock_path(ledger)),
                                                      reason_text(session->lock_error()));
        std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
        show_warning(nullptr, program_caption(), text);
        return 1;
    }

    window = std::make_unique<main_window>(std::move(session));
    QObject::connect(qApp, &QGuiApplication::commitDataRequest, window.get(),
                     [&window](QSessionManager&) { window->save_now(); });
    window->show();
    const int status = QApplication::exec();
    const int ending = window->exit_status();
    window.reset();
    return status != 0 ? status : ending;
}

} // namespace torumea
