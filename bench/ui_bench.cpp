// The main window built, filled from a full ledger and shown, offscreen.
#include "core/file_rw.h"
#include "ui/application.h"
#include "ui/main_window.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <filesystem>
#include <unistd.h>

namespace {

void main_window_shown(benchmark::State& state) {
    namespace fs = std::filesystem;
    const fs::path folder =
        fs::temp_directory_path() / ("torumea-bench-ui-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    torumea::global_ram ram = torumea::default_ram();
    ram.cash_hist = {3088880, 998600, 2000000, 1, 2, 3, 4, 5, 6, 7};
    torumea::file_write(ram, folder / "k_cash.dat");
    for (auto _ : state) {
        torumea::main_window window(folder / "k_cash.dat");
        window.show();
        QApplication::processEvents();
        benchmark::DoNotOptimize(window.money_text());
    }
    fs::remove_all(folder);
}
BENCHMARK(main_window_shown)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    torumea::set_up_application(app);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
