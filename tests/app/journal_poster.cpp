// Posts deposits of one yen through the ledger session with its journal, as the windows do,
// until the ledger's balance reaches the number given; the journal test kills it at random.
//   journal_poster FOLDER TARGET
#include "core/session/journal_link.h"
#include "core/session/ledger_session.h"
#include "core/trades/posting.h"
#include "core/trades/trade.h"
#include "tests/core/posting_changes.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>

int main(int argc, char** argv) {
    using namespace torumea;
    if (argc != 3) return 2;
    ledger_session session(std::filesystem::absolute(argv[1]) / "k_cash.dat");
    if (!session.usable()) return 3;
    const journal_start start = join_journal(session);
    if (!start.link->book() || start.reconcile_failure) return 4;
    const std::int32_t target = std::atoi(argv[2]);
    while (session.record().cash_hist[0] < target) {
        global_ram after = session.record();
        post_in_out(after, after.cash_hist[0] + 1);
        const post_result result = session.post(after, cash_change(true, 1));
        if (!result.posted() || result.saved.failure) return 5;
    }
    return 0;
}
