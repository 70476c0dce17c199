#include "app/program.h"

#include "app/command_line.h"
#include "app/signals.h"
#include "app/start_up_messages.h"
#include "core/session/ledger_session.h"
#include "ui/main_window.h"
#include "ui/texts/messages.h"
#include "ui/toolkit/application.h"
#include "ui/toolkit/toolkit.h"

#include <QApplication>
#include <QSessionManager>

#include <csignal>
#include <cstdio>
#include <memory>
#include <optional>

namespace torumea {

namespace {

QStringList arguments_of(int argc, char* argv[]) {
    QStringList arguments;
    for (int i = 0; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
    return arguments;
}

} // namespace

int start_program(int argc, char* argv[], void (*once_set_up)(QApplication&)) {
    // First, so that a signal during start-up waits for the window instead of killing it.
    catch_termination_signals();
    // A write to a closed standard error fails; it never ends the program.
    std::signal(SIGPIPE, SIG_IGN);
    // Before QApplication, which needs a display: --help and --version need none.
    const command_line command = read_command_line(argc, argv);
    if (command.state != command_line::outcome::run) return report(command);

    std::optional<start_up_messages> held(std::in_place, arguments_of(argc, argv));
    QApplication app(argc, argv);
    held.reset();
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
        const QString text = main_window::refusal_text(*session);
        std::fprintf(stderr, "%s\n", one_line(text).toLocal8Bit().constData());
        show_warning(nullptr, program_caption(), text);
        return 1;
    }

    window = std::make_unique<main_window>(std::move(session));
    window->offer_todays_rates_at_first_start();
    QObject::connect(qApp, &QGuiApplication::commitDataRequest, window.get(),
                     [&window](QSessionManager&) { window->save_now(); });
    window->show();
    const int status = QApplication::exec();
    const int ending = window->exit_status();
    window.reset();
    return status != 0 ? status : ending;
}

} // namespace torumea
