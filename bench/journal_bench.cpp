// A posting with its journal row against the ledger's save alone, both with their flushes to
// disk, in the same kind of folder.
#include "bench/journal_workloads.h"
#include "core/ledger/ledger_store.h"
#include "core/session/journal_link.h"
#include "core/session/ledger_session.h"
#include "core/trades/posting.h"
#include "core/trades/trade.h"
#include "tests/core/posting_changes.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using namespace torumea;

// Google Benchmark may call a benchmark function several times while it settles the iteration
// count, so each call wipes the folder and starts empty; the process id keeps parallel runs apart.
fs::path fresh_folder(const char* name) {
    const fs::path folder = fs::temp_directory_path() / (std::string("torumea-bench-") + name +
                                                         "-" + std::to_string(::getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    return folder;
}

void ledger_save_alone(benchmark::State& state) {
    const fs::path folder = fresh_folder("save");
    global_ram ram = default_ram();
    file_read_result read;
    ledger_store store = open_ledger(ram, folder / "k_cash.dat", read);
    for (auto _ : state) {
        // Pushes a balance one above entry 0, so the ledger changes between saves.
        push_history(ram.cash_hist, ram.cash_hist[0] + 1);
        benchmark::DoNotOptimize(save_ledger(store, ram));
    }
    fs::remove_all(folder);
}
BENCHMARK(ledger_save_alone)->Unit(benchmark::kMicrosecond);

void posting_with_journal_row(benchmark::State& state) {
    const fs::path folder = fresh_folder("post");
    {
        // The inner block destroys the session before the folder under it is removed.
        ledger_session session(folder / "k_cash.dat");
        // Saving the new ledger and joining the journal come before the loop, so their one-time
        // cost stays out of the timing.
        static_cast<void>(session.save_new_ledger());
        join_journal(session);
        for (auto _ : state) {
            // Works on a separate record inside the timed loop, so making it counts too, unlike
            // the in-place change in ledger_save_alone.
            global_ram after = session.record();
            post_in_out(after, after.cash_hist[0] + 1);
            // The change of 1 matches the balance posted above: 100 becomes 101.
            benchmark::DoNotOptimize(session.post(after, cash_change(true, 1)));
        }
    }
    fs::remove_all(folder);
}
BENCHMARK(posting_with_journal_row)->Unit(benchmark::kMicrosecond);

} // namespace
