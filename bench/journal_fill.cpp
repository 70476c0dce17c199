// Fills the journal beside a ledger with rows for the start-up benchmark.
//   journal_fill FOLDER ROWS
#include "bench/journal_workloads.h"

#include <cstdlib>

int main(int argc, char** argv) {
    if (argc != 3) return 2;
    torumea::bench::fill_journal(std::filesystem::path(argv[1]) / "k_cash.dat", std::atoi(argv[2]));
    return 0;
}
