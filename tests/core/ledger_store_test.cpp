// The ledger across a run: the kept generation of the start, versions written by someone else,
// leftovers of killed saves, and one program per ledger.
#include "core/ledger/ledger_store.h"

#include "core/ledger/file_rw.h"
#include "core/ledger/ledger_lock.h"
#include "core/platform/small_file.h"
#include "tests/core/ledger_folder.h"
#include "tests/core/system_facts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <optional>
#include <string>
#include <tuple>
#include <vector>
#ifdef __linux__
#include <sys/mount.h>
#endif

namespace torumea {
namespace {

namespace fs = std::filesystem;
using testing::put_file;
using testing::slurp;
using testing::with_balance;

std::vector<std::string> names_in(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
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
    // Written over in place (copy_file cannot overwrite with MinGW's library).
    put_file(ledger, slurp(backup_path(ledger)));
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
    TORUMEA_POSIX_ONLY("symbolic links");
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

// Beside the path it is given, never beside what a link of that name leads to (the session
// gives it the file behind the links).
TEST_F(LedgerStore, ALinkedLedgersLockIsBesideTheLink) {
    TORUMEA_POSIX_ONLY("symbolic links");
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
    TORUMEA_POSIX_ONLY("a folder closed by its mode");
    if (testing::running_as_root()) GTEST_SKIP() << "root writes into read-only folders";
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
    TORUMEA_POSIX_ONLY("a file's mode");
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

// The folder is listed for leftovers of older versions once a run, not at every save.
TEST_F(LedgerStore, LeftoversAreLookedForOnceARun) {
    put_start();
    put_file(folder / "k_cash.dat.tmp123", "killed");
    ledger_store store = open();
    std::ignore = save_ledger(store, ram);
    EXPECT_FALSE(fs::exists(folder / "k_cash.dat.tmp123"));
    put_file(folder / "k_cash.dat.tmp456", "not an old version's");
    std::ignore = save_ledger(store, ram);
    EXPECT_TRUE(fs::exists(folder / "k_cash.dat.tmp456"));
}

#ifdef __linux__ // POSIX by nature, to the file's end: mounts, links, the umask, owners
// A small file system of its own, where the disk can be filled; only where mounting is allowed.
class small_disk {
public:
    explicit small_disk(const fs::path& at) : at_(at) {
        fs::create_directory(at_);
        mounted_ = ::mount("tmpfs", at_.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, "size=64k") == 0;
    }
    ~small_disk() {
        if (mounted_) ::umount2(at_.c_str(), MNT_DETACH);
    }
    bool mounted() const { return mounted_; }
    // Writes a filler until the disk takes no more.
    void fill() const {
        const std::string block(4096, 'x');
        std::ofstream filler(at_ / "filler", std::ios::binary);
        for (int i = 0; i < 64 && filler; ++i) filler.write(block.data(), block.size());
        filler.close();
        std::ofstream tail(at_ / "filler.tail", std::ios::binary);
        for (int i = 0; i < 4096 && tail; ++i) tail.put('x');
    }
    void free() const {
        fs::remove(at_ / "filler");
        fs::remove(at_ / "filler.tail");
    }

private:
    fs::path at_;
    bool mounted_ = false;
};

// A full disk makes the copy of a damaged start fail: the readable ledger stays in place,
// saves fail rather than replace it uncopied, and the first save that can copies it first.
TEST_F(LedgerStore, AFullDiskNeverMovesAReadableLedgerAside) {
    const small_disk disk(folder / "disk");
    if (!disk.mounted()) GTEST_SKIP() << "no tmpfs can be mounted here (needs root)";
    ledger = folder / "disk" / "k_cash.dat";
    std::string damaged = ledger_text(with_balance(777));
    damaged.replace(damaged.find("\r\n0\r\n0\r\n10\r\n"), 5, "\r\n0\t\r\n"); // line 42
    put_file(ledger, damaged);
    disk.fill();
    file_read_result read;
    ledger_store store = open_ledger(ram, ledger, read);
    EXPECT_EQ(ram.cash_hist[0], 777); // the balances were intact
    EXPECT_FALSE(read.damaged.empty());
    EXPECT_TRUE(read.kept_copy.empty());
    EXPECT_TRUE(read.copy_pending);
    EXPECT_EQ(slurp(ledger), damaged);
    EXPECT_FALSE(fs::exists(folder / "disk" / "k_cash.dat.unreadable"));
    EXPECT_THROW(std::ignore = save_ledger(store, ram), file_error);
    EXPECT_EQ(slurp(ledger), damaged);

    disk.free();
    const save_outcome saved = save_ledger(store, ram);
    EXPECT_EQ(saved.unreadable_copy, folder / "disk" / "k_cash.dat.unreadable");
    EXPECT_EQ(slurp(saved.unreadable_copy), damaged);
    EXPECT_EQ(slurp(ledger), ledger_text(ram));
    EXPECT_FALSE(
        fs::exists(folder / "disk" / "k_cash.dat.bak")); // the damaged start is no generation
}

// A link put in the ledger's place during the run is never followed: what it leads to, and
// the names beside that, stay as they are; the link itself is kept as a changed version. Into
// another file system too, where following it would fail every save.
class LedgerStoreLinkedAway : public LedgerStore, public ::testing::WithParamInterface<bool> {};

TEST_P(LedgerStoreLinkedAway, ALinkPutInTheLedgersPlaceIsNotFollowed) {
    put_start();
    ledger_store store = open();
    const fs::path elsewhere = folder / "elsewhere";
    std::optional<small_disk> other_file_system;
    if (GetParam()) {
        other_file_system.emplace(elsewhere);
        if (!other_file_system->mounted()) GTEST_SKIP() << "no tmpfs can be mounted here";
    } else {
        fs::create_directory(elsewhere);
    }
    for (const char* name : {"victim", "victim.bak", "victim.tmp"})
        put_file(elsewhere / name, std::string("mine: ") + name);
    fs::remove(ledger);
    fs::create_symlink(elsewhere / "victim", ledger);
    const save_outcome saved = save_ledger(store, ram);
    EXPECT_EQ(names_in(elsewhere),
              (std::vector<std::string>{"victim", "victim.bak", "victim.tmp"}));
    for (const char* name : {"victim", "victim.bak", "victim.tmp"})
        EXPECT_EQ(slurp(elsewhere / name), std::string("mine: ") + name);
    EXPECT_FALSE(fs::is_symlink(ledger));
    EXPECT_EQ(slurp(ledger), ledger_text(ram));
    EXPECT_EQ(slurp(backup_path(ledger)), start);
    EXPECT_TRUE(fs::is_symlink(saved.changed_copy));
}

INSTANTIATE_TEST_SUITE_P(LedgerStore, LedgerStoreLinkedAway, ::testing::Bool(),
                         [](const auto& info) {
                             return std::string(info.param ? "other_file_system" : "same");
                         });

// A ledger is private financial data: a new one and its lock are the owner's alone, whatever
// the umask; an existing one keeps its mode.
TEST_F(LedgerStore, NewLedgersAndLocksArePrivateUnderAnyUmask) {
    const mode_t before = ::umask(0);
    {
        const ledger_lock lock(ledger);
        ledger_store store = open();
        std::ignore = save_ledger(store, ram);
    }
    ::umask(before);
    EXPECT_EQ(fs::status(ledger).permissions(), fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(fs::status(lock_path(ledger)).permissions(),
              fs::perms::owner_read | fs::perms::owner_write);
    fs::permissions(ledger, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    ledger_store store = open();
    std::ignore = save_ledger(store, ram);
    EXPECT_EQ(fs::status(ledger).permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

// Root saving a user's ledger leaves it, and its kept generation, the user's.
TEST_F(LedgerStore, ReplacingALedgerKeepsItsOwner) {
    if (!testing::running_as_root()) GTEST_SKIP() << "only root can give a file to another user";
    put_start();
    const uid_t user = 65534; // nobody
    const gid_t group = 65534;
    ASSERT_EQ(::chown(ledger.c_str(), user, group), 0);
    ledger_store store = open();
    ram.cash_hist[0] = 1;
    std::ignore = save_ledger(store, ram);
    for (const fs::path& file : {ledger, backup_path(ledger)}) {
        struct stat info {};
        ASSERT_EQ(::stat(file.c_str(), &info), 0);
        EXPECT_EQ(info.st_uid, user) << file;
        EXPECT_EQ(info.st_gid, group) << file;
    }
}

// Root starting a user's new ledger makes it, and its lock, the user's, not root's.
TEST_F(LedgerStore, RootsNewFilesInAUsersFolderAreTheUsers) {
    if (!testing::running_as_root()) GTEST_SKIP() << "only root can give a file to another user";
    ASSERT_EQ(::chown(folder.c_str(), 65534, 65534), 0);
    {
        const ledger_lock lock(ledger);
        ledger_store store = open();
        std::ignore = save_ledger(store, ram);
    }
    for (const fs::path& file : {ledger, lock_path(ledger)}) {
        struct stat info {};
        ASSERT_EQ(::stat(file.c_str(), &info), 0);
        EXPECT_EQ(info.st_uid, 65534u) << file;
        EXPECT_EQ(info.st_mode & 0777, 0600u) << file;
    }
}

#endif // __linux__

} // namespace
} // namespace torumea
