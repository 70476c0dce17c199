// Fills the journal beside a ledger with rows for the start-up benchmark, or with rows of
// trading (bench/journal_workloads.h) for the journal's size and its windows' costs, or with
// those rows put in accounts for the costs of a trade in one.
//   journal_fill FOLDER ROWS [trading|accounts]
#include "bench/journal_workloads.h"

#include <cstdlib>
#include <cstring>

int main(int argc, char** argv) {
    const bool accounts = argc == 4 && std::strcmp(argv[3], "accounts") == 0;
    if (argc != 3 && !(argc == 4 && (std::strcmp(argv[3], "trading") == 0 || accounts))) return 2;
    const std::filesystem::path ledger = std::filesystem::path(argv[1]) / "k_cash.dat";
    if (argc == 4) {
        torumea::bench::fill_trading_journal(ledger, std::atoi(argv[2]));
        if (accounts) torumea::bench::put_in_accounts(ledger);
    } else
        torumea::bench::fill_journal(ledger, std::atoi(argv[2]));
    return 0;
}
