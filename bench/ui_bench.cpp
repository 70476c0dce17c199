// The main window built, filled from a full ledger and shown, offscreen.
#include "bench/journal_workloads.h"
#include "core/ledger/file_rw.h"
#include "ui/journal/history_window.h"
#include "ui/journal/holdings_window.h"
#include "ui/main_window.h"
#include "ui/toolkit/application.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <filesystem>
#include <unistd.h>

namespace {

// The window is built and destroyed inside the timed loop, so each pass pays for both as well as
// for the painting. The ledger is written before the loop, which keeps its flush to disk out of
// the figure.
void main_window_shown(benchmark::State& state) {
    namespace fs = std::filesystem;
    // The process id keeps two runs at the same time from writing to one folder.
    const fs::path folder =
        fs::temp_directory_path() / ("torumea-bench-ui-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    torumea::global_ram ram = torumea::default_ram();
    ram.cash_hist = {3088880, 998600, 2000000, 1, 2, 3, 4, 5, 6, 7};
    torumea::file_write(ram, folder / "k_cash.dat");
    for (auto _ : state) {
        torumea::main_window window(folder / "k_cash.dat");
        window.show();
        // No event loop runs here, so the events show() leaves pending are delivered by hand;
        // without this call the painting could fall outside the measurement.
        QApplication::processEvents();
        benchmark::DoNotOptimize(window.money_text());
    }
    fs::remove_all(folder);
}
BENCHMARK(main_window_shown)->Unit(benchmark::kMicrosecond);

// The history window opened on a journal of 100,000 rows: built, its first page fetched,
// shown and painted.
void history_opens_on_100000_rows(benchmark::State& state) {
    namespace fs = std::filesystem;
    const fs::path folder =
        fs::temp_directory_path() / ("torumea-bench-history-" + std::to_string(::getpid()));
    // Process ids are reused, so a killed run may have left a folder of this name; it is removed
    // so that the journal is filled from nothing.
    fs::remove_all(folder);
    fs::create_directories(folder);
    torumea::file_write(torumea::default_ram(), folder / "k_cash.dat");
    torumea::bench::fill_journal(folder / "k_cash.dat", 100000);
    const torumea::journal book(torumea::journal_path(folder / "k_cash.dat"));
    for (auto _ : state) {
        torumea::history_window window(nullptr, book, folder);
        window.show();
        QApplication::processEvents();
        benchmark::DoNotOptimize(window.isVisible());
    }
    fs::remove_all(folder);
}
BENCHMARK(history_opens_on_100000_rows)->Unit(benchmark::kMillisecond);

// The history and holdings windows opened on a journal of 1,000,000 rows of trading: the
// history's first page, the holdings from the state the journal keeps (made by a first opening,
// outside the figures).
void history_opens_on_1000000_rows(benchmark::State& state) {
    const auto folder = torumea::bench::trading_journal_folder(1000000);
    const torumea::journal book(torumea::journal_path(folder / "k_cash.dat"));
    for (auto _ : state) {
        torumea::history_window window(nullptr, book, folder);
        window.show();
        QApplication::processEvents();
        benchmark::DoNotOptimize(window.isVisible());
    }
}
BENCHMARK(history_opens_on_1000000_rows)->Unit(benchmark::kMillisecond);

void holdings_open_on_1000000_rows(benchmark::State& state) {
    const auto folder = torumea::bench::trading_journal_folder(1000000);
    torumea::journal book(torumea::journal_path(folder / "k_cash.dat"));
    // Called for its effect on book alone, hence the dropped result; otherwise the first pass
    // would carry work that later passes do not.
    static_cast<void>(book.holdings());
    const torumea::global_ram ram = torumea::default_ram();
    for (auto _ : state) {
        torumea::holdings_window window(nullptr, ram, book, {});
        window.show();
        QApplication::processEvents();
        benchmark::DoNotOptimize(window.isVisible());
    }
}
BENCHMARK(holdings_open_on_1000000_rows)->Unit(benchmark::kMillisecond);

} // namespace

// The order matters: Qt reads the platform name while QApplication is constructed, so the variable
// is set before it, and widgets need a living QApplication, so the benchmarks run after it.
// QApplication also takes its own options out of argv before the benchmark library parses the
// rest.
int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    torumea::set_up_application(app);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
