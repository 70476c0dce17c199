// Any bytes as k_journal.db and its -wal beside a ledger, opened, checked and reconciled as
// the start does, then one posting: nothing crashes, a journal that cannot be used refuses the
// posting and leaves the ledger as it was, and a usable one ends at the ledger's state, its
// holdings from a kept state those of every row.
//
// An input is the journal's length as four bytes (little-endian, cut to what follows), the
// journal's bytes, then the log's; an empty part leaves that file out.
#include "core/ledger/file_rw.h"
#include "core/ledger/ledger_paths.h"
#include "core/session/journal_link.h"
#include "core/session/ledger_session.h"
#include "core/tax/holdings.h"
#include "core/trades/posting.h"
#include "core/trades/trade.h"
#include "core/trades/trade_rows.h"
#include "tests/fuzz/fuzz_check.h"
#include "tests/fuzz/fuzz_files.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <unistd.h>

namespace torumea {
namespace {

namespace fs = std::filesystem;
using fuzz::check;
using fuzz::put;
using fuzz::scratch_folder;
using fuzz::slurp;

void run(std::string_view bytes) {
    static const scratch_folder folder("journal");
    folder.empty();
    std::uint32_t length = 0;
    for (std::size_t i = 0; i < 4 && i < bytes.size(); ++i)
        length |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i])) << (8 * i);
    bytes.remove_prefix(std::min<std::size_t>(4, bytes.size()));
    const std::string_view db = bytes.substr(0, length), log = bytes.substr(db.size());

    const fs::path ledger = folder.path / "k_cash.dat";
    global_ram start = default_ram();
    start.cash_hist[0] = 1000000;
    put(ledger, ledger_text(start));
    if (!db.empty()) put(journal_path(ledger), db);
    if (!log.empty()) put(journal_wal_path(ledger), log);

    ledger_session session(ledger);
    check(session.usable(), "the ledger is this run's");
    const journal_start started = join_journal(session);
    started.link->book(); // waits for the check of the pages
    const std::string before = slurp(ledger);
    global_ram after = session.record();
    const std::int32_t cash = after.cash_hist[0] == 2000000 ? 2000001 : 2000000;
    post_in_out(after, cash);
    const post_result posted =
        session.post(after, cash_row(true, {session.record().cash_hist[0], cash}));
    if (!posted.posted()) {
        check(slurp(ledger) == before, "a refused posting leaves the ledger as it was");
        return;
    }
    journal* now = started.link->book();
    check(now != nullptr, "a posting needs a journal");
    const std::vector<journal_row> last = now->last_rows(1);
    check(!last.empty() && last.front().ledger_text == slurp(ledger),
          "the journal ends at the ledger's state");
    check(session.record().cash_hist[0] == cash, "the posting holds");
    // Whatever the file held as a kept state of the holdings, they are the full replay's.
    std::optional<std::vector<holding>> kept, replayed;
    try {
        kept = now->holdings();
        replayed = work_out_holdings(now->rows_without_ledgers(), now->accounts());
    } catch (const journal_error&) {
        return; // a page that cannot be read is the journal's check's to find
    }
    check(kept == replayed, "the kept holdings are the full replay's");
}

} // namespace
} // namespace torumea

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    torumea::run({reinterpret_cast<const char*>(data), size});
    return 0;
}
