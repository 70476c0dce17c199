// Fills the journal beside a ledger with rows for the start-up benchmark, or with rows of
// trading (bench/journal_workloads.h) for the journal's size and its windows' costs.
//   journal_fill FOLDER ROWS [trading]
#include "bench/journal_workloads.h"

#include <cstdlib>
#include <cstring>

int main(int argc, char** argv) {
    if (argc != 3 && !(argc == 4 && std::strcmp(argv[3], "trading") == 0)) return 2;
    const std::filesystem::path ledger = std::filesystem::path(argv[1]) / "k_cash.dat";
    if (argc == 4)
        torumea::bench::fill_trading_journal(ledger, std::atoi(argv[2]));
    else
        torumea::bench::fill_journal(ledger, std::atoi(argv[2]));
    return 0;
}
