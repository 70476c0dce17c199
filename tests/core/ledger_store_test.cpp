// The ledger across a run: the kept generation of the start, versions written by someone else,
// leftovers of killed saves, and one program per ledger.
#include "core/ledger_store.h"

#include "core/file_rw.h"
#include "core/ledger_lock.h"
#include "core/small_file.h"
#include "tests/core/ledger_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <tuple>
#include <vector>

namespace torumea {
namespace {

namespace fs = std::filesystem;
using testing::put_file;
using testing::slurp;
using testing::with_balance;

std::vector<std::string> names_in(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

class LedgerStore : public testing::ledger_folder_test {
protected:
    // The ledger as the run finds it: lone line feeds, so every save visibly rewrites it.
    void put_start() {
        start = ledger_text(with_balance(777));
        std::erase(start, '\r');
        put(start);
    }

    ledger_store open() {
        file_read_result read;
        return open_ledger(ram, ledger, read);
    }

    std::string start;
    global_ram ram{};
};

TEST_F(LedgerStore, FirstSaveKeepsTheStartAndLaterSavesLeaveIt) {
    put_start();
    put_file(backup_path(ledger), "an older run's");
    fs::permissions(backup_path(ledger), fs::perms::owner_read); // replaced all the same
    ledger_store store = open();
    EXPECT_EQ(ram.cash_hist[0], 777);

    ram.cash_hist[0] = 1;
    EXPECT_FALSE(save_ledger(store, ram).backup_failure);
    EXPECT_EQ(slurp(backup_path(ledger)), start);
    EXPECT_EQ(slurp(ledger), ledger_text(ram));
    ram.cash_hist[0] = 2;
    std::ignore = save_ledger(store, ram);
    EXPECT_EQ(slurp(backup_path(ledger)), start);
    EXPECT_EQ(slurp(ledger), ledger_text(ram));
    EXPECT_EQ(names_in(folder), (std::vector<std::string>{"k_cash.dat", "k_cash.dat.bak"}));
}

TEST_F(LedgerStore, AFirstRunKeepsNoGeneration) {
    put_file(backup_path(ledger), "an older run's");
    ledger_store store = open();
    std::ignore = save_ledger(store, ram);
    EXPECT_EQ(slurp(ledger), ledger_text(default_ram()));
    EXPECT_EQ(slurp(backup_path(ledger)), "an older run's");
}

TEST_F(LedgerStore, AGenerationThatCannotBeKeptNeverBlocksTheLedger) {
    put_start();
    fs::create_directories(backup_path(ledger) / "inside");
    ledger_store store = open();
    ram.cash_hist[0] = 1;
    const save_outcome first = save_ledger(store, ram);
    ASSERT_TRUE(first.backup_failure);
    EXPECT_EQ(first.backup_failure->step, file_step::keep_backup);
    EXPECT_EQ(first.backup_failure->path, backup_path(ledger));
    EXPECT_EQ(slurp(ledger), ledger_text(ram));
    EXPECT_TRUE(fs::is_directory(backup_path(ledger) / "inside"));
    EXPECT_FALSE(fs::exists(temporary_path(ledger)));

    // Once the way is clear, the next save keeps the start after all.
    fs::remove_all(backup_path(ledger));
    ram.cash_hist[0] = 2;
    EXPECT_FALSE(save_ledger(store, ram).backup_failure);
    EXPECT_EQ(slurp(backup_path(ledger)), start);
    EXPECT_EQ(slurp(ledger), ledger_text(ram));
}

TEST_F(LedgerStore, AVersionWrittenBySomeoneElseIsKeptBeforeItIsReplaced) {
    put_start();
    ledger_store store = open();
    // Replaced before the first save: the generation is still the start.
    const std::string edited = ledger_text(with_balance(5));
    put(edited);
    ram.cash_hist[0] = 1;
    save_outcome saved = save_ledger(store, ram);
    EXPECT_EQ(saved.changed_copy, folder / "k_cash.dat.changed");
    EXPECT_EQ(slurp(saved.changed_copy), edited);
    EXPECT_EQ(slurp(backup_path(ledger)), start);
    EXPECT_EQ(slurp(ledger), ledger_text(ram));

    // Nothing changed on disk since: nothing to keep.
    EXPECT_TRUE(save_ledger(store, ram).changed_copy.empty());

    // The generation copied back while the program runs.
    fs::copy_file(backup_path(ledger), ledger, fs::copy_options::overwrite_existing);
    saved = save_ledger(store, ram);
    EXPECT_EQ(saved.changed_copy, folder / "k_cash.dat.changed.1");
    EXPECT_EQ(slurp(saved.changed_copy), start);

    // A folder put in its place is moved aside, not written into.
    fs::remove(ledger);
    fs::create_directories(ledger / "inside");
    saved = save_ledger(store, ram);
    EXPECT_EQ(saved.changed_copy, folder / "k_cash.dat.changed.2");
    EXPECT_TRUE(fs::is_directory(saved.changed_copy / "inside"));
    EXPECT_EQ(slurp(ledger), ledger_text(ram));

    // Removed by someone: nothing is lost by writing it again.
    fs::remove(ledger);
    EXPECT_TRUE(save_ledger(store, ram).changed_copy.empty());
    EXPECT_EQ(slurp(ledger), ledger_text(ram));
}

TEST_F(LedgerStore, LeftoversOfKilledSavesAreRemoved) {
    ledger_store store = open();
    for (const char* name : {"k_cash.dat.tmp", "k_cash.dat.tmp123", "k_cash.dat.bak.tmp456"})
        put_file(folder / name, "cut short");
    put_file(folder / "k_cash.dat.tmp_mine", "not a leftover");
    fs::create_directories(folder / "k_cash.dat.tmp789" / "inside");
    std::ignore = save_ledger(store, ram);
    EXPECT_EQ(names_in(folder),
              (std::vector<std::string>{"k_cash.dat", "k_cash.dat.tmp789", "k_cash.dat.tmp_mine"}));
}

TEST_F(LedgerStore, ALinkedLedgerKeepsItsNamesBesideTheFileItLeadsTo) {
    const fs::path synced = folder / "synced";
    fs::create_directory(synced);
    put_file(synced / "ledger.txt", ledger_text(with_balance(777)));
    fs::create_symlink(synced / "ledger.txt", ledger);
    ledger_store store = open();
    EXPECT_EQ(store.file, synced / "ledger.txt");
    ram.cash_hist[0] = 1;
    std::ignore = save_ledger(store, ram);
    EXPECT_TRUE(fs::is_symlink(ledger));
    EXPECT_EQ(names_in(synced), (std::vector<std::string>{"ledger.txt", "ledger.txt.bak"}));
    EXPECT_EQ(slurp(ledger), ledger_text(ram));
}

TEST_F(LedgerStore, OneProgramPerLedger) {
    put_start();
    std::optional<ledger_lock> first(std::in_place, ledger);
    EXPECT_EQ(first->state(), ledger_lock::outcome::held);
    EXPECT_EQ(ledger_lock(ledger).state(), ledger_lock::outcome::in_use);
    first.reset();
    EXPECT_EQ(ledger_lock(ledger).state(), ledger_lock::outcome::held);
    EXPECT_EQ(slurp(ledger), start); // locking reads and writes nothing of the ledger
}

// Beside the name the ledger has, never beside what a link of that name leads to.
TEST_F(LedgerStore, ALinkedLedgersLockIsBesideTheLink) {
    const fs::path elsewhere = folder / "elsewhere";
    fs::create_directory(elsewhere);
    put_file(elsewhere / "notes.txt", "mine");
    fs::create_symlink(elsewhere / "notes.txt", ledger);
    const ledger_lock lock(ledger);
    EXPECT_EQ(lock.state(), ledger_lock::outcome::held);
    EXPECT_TRUE(fs::exists(folder / "k_cash.dat.lock"));
    EXPECT_EQ(names_in(elsewhere), std::vector<std::string>{"notes.txt"});
}

// A lock file that cannot be used where files can be made is no reason to run unguarded.
TEST_F(LedgerStore, ALockFileThatCannotBeUsed) {
    fs::create_directories(lock_path(ledger) / "inside");
    const ledger_lock lock(ledger);
    EXPECT_EQ(lock.state(), ledger_lock::outcome::unusable);
    EXPECT_TRUE(lock.error());
}

TEST_F(LedgerStore, NoLockInAFolderThatCannotBeWritten) {
    if (::geteuid() == 0) GTEST_SKIP() << "root writes into read-only folders";
    fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
    EXPECT_EQ(ledger_lock(ledger).state(), ledger_lock::outcome::read_only_folder);
}

// What a damaged start already kept aside takes no generation's place: the one before it,
// good as far as anyone knows, stays in k_cash.dat.bak.
TEST_F(LedgerStore, ADamagedStartLeavesTheGenerationBeforeIt) {
    const std::string good = ledger_text(with_balance(777));
    put_file(backup_path(ledger), good);
    for (const std::string& damaged : {good.substr(0, 100), good.substr(0, good.size() - 3)}) {
        SCOPED_TRACE(damaged.size());
        put(damaged);
        ledger_store store = open();
        std::ignore = save_ledger(store, ram);
        EXPECT_EQ(slurp(backup_path(ledger)), good);
        EXPECT_EQ(slurp(folder / "k_cash.dat.unreadable"), damaged);
        fs::remove(folder / "k_cash.dat.unreadable");
    }
}

// A version written by someone else whose copy fails once is kept at the next save.
TEST_F(LedgerStore, AChangedVersionWhoseCopyFailedIsKeptNextTime) {
    ledger_store store = open();
    std::ignore = save_ledger(store, ram);
    const std::string edited = ledger_text(with_balance(5));
    put(edited);
    // Every name a copy can take is taken.
    put_file(folder / "k_cash.dat.changed", "taken");
    for (int number = 1; number < 1000; ++number)
        put_file(folder / ("k_cash.dat.changed." + std::to_string(number)), "taken");
    try {
        std::ignore = save_ledger(store, ram);
        ADD_FAILURE() << "saved over a version it could not keep";
    } catch (const file_error& error) {
        EXPECT_EQ(error.step, file_step::keep_copy);
    }
    EXPECT_EQ(slurp(ledger), edited);
    fs::remove(folder / "k_cash.dat.changed.500");
    ram.cash_hist[0] = 1;
    EXPECT_EQ(save_ledger(store, ram).changed_copy, folder / "k_cash.dat.changed.500");
    EXPECT_EQ(slurp(folder / "k_cash.dat.changed.500"), edited);
    EXPECT_EQ(slurp(ledger), ledger_text(ram));
}

// Copies of the ledger are as private as the ledger.
TEST_F(LedgerStore, KeptCopiesTakeTheLedgersPermissions) {
    put("not a ledger");
    fs::permissions(ledger, fs::perms::owner_read | fs::perms::owner_write);
    ledger_store store = open();
    EXPECT_EQ(fs::status(folder / "k_cash.dat.unreadable").permissions(),
              fs::perms::owner_read | fs::perms::owner_write);
    put("someone else's");
    fs::permissions(ledger, fs::perms::owner_read | fs::perms::owner_write);
    std::ignore = save_ledger(store, ram);
    EXPECT_EQ(fs::status(folder / "k_cash.dat.changed").permissions(),
              fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(fs::status(ledger).permissions(), fs::perms::owner_read | fs::perms::owner_write);
}

} // namespace
} // namespace torumea
