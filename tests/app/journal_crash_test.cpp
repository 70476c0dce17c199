// The journal and the ledger after a SIGKILL at any moment of a run of postings: the next
// start finds them agreeing, or the ledger one posting behind and rolled forward, never a
// change from outside.
#include "core/ledger/file_rw.h"
#include "core/session/journal_link.h"
#include "core/session/ledger_session.h"
#include "tests/app/child_process.h"
#include "tests/core/ledger_folder.h"

#include <gtest/gtest.h>

#include <csignal>
#include <random>
#include <thread>

namespace torumea {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr int postings = 300;

TEST(JournalCrash, KilledAtRandomTheLedgerAndJournalAgree) {
    const fs::path folder = testing::fresh_folder("torumea-journal-crash");
    std::mt19937 random(20251221);
    std::uniform_int_distribution<int> delay_us(0, 40000);
    int kills = 0;
    std::int32_t balance = 0;
    for (int round = 0; round < 200 && balance < postings; ++round) {
        testing::child_process poster(TORUMEA_POSTER, {folder.string(), std::to_string(postings)},
                                      folder, {});
        std::this_thread::sleep_for(std::chrono::microseconds(delay_us(random)));
        poster.send(SIGKILL);
        const std::optional<testing::child_end> end = poster.wait(10s);
        ASSERT_TRUE(end);
        if (end->signal) ++kills;

        ledger_session session(folder / "k_cash.dat");
        ASSERT_TRUE(session.usable());
        const journal_start start = join_journal(session);
        ASSERT_TRUE(start.link->book());
        ASSERT_TRUE(start.reconciled);
        EXPECT_NE(*start.reconciled, reconciliation::outside_change) << "round " << round;
        const journal_row last = start.link->book()->last_rows(1).front();
        EXPECT_EQ(ledger_text(session.record()), last.ledger_text) << "round " << round;
        EXPECT_FALSE(start.restored.failure);
        // Every posting the journal kept is one yen more than the row before.
        EXPECT_EQ(last.cash_after, session.record().cash_hist[0]);
        balance = session.record().cash_hist[0];
    }
    EXPECT_GT(kills, 10);
    // Then the rest of the postings, unharmed.
    testing::child_process poster(TORUMEA_POSTER, {folder.string(), std::to_string(postings)},
                                  folder, {});
    const std::optional<testing::child_end> end = poster.wait(60s);
    ASSERT_TRUE(end && end->status);
    EXPECT_EQ(*end->status, 0);
    ledger_session session(folder / "k_cash.dat");
    const journal_start start = join_journal(session);
    EXPECT_EQ(*start.reconciled, reconciliation::agreed);
    EXPECT_EQ(session.record().cash_hist[0], postings);
    const std::vector<journal_row> rows = start.link->book()->rows();
    // The opening, then one row per yen: none lost, none twice.
    ASSERT_EQ(rows.size(), static_cast<std::size_t>(postings + 1));
    for (std::size_t i = 1; i < rows.size(); ++i) EXPECT_EQ(rows[i].cash_after, std::int64_t(i));
    std::error_code ignored;
    fs::remove_all(folder, ignored);
}

} // namespace
} // namespace torumea
