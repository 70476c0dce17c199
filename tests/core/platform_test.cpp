// The platform wing's calls as the rest of the core relies on them, the same on POSIX and on
// Windows: names never followed, renames that replace or never replace, identities, locks.
#include "core/platform/durable_file.h"
#include "core/platform/file_error.h"
#include "core/platform/file_lock.h"
#include "core/platform/file_system.h"
#include "core/platform/small_file.h"
#include "core/platform/today.h"
#include "tests/core/ledger_folder.h"
#include "tests/core/system_facts.h"

#include <gtest/gtest.h>

#include <chrono>
#include <iterator>
#include <optional>
#include <string>
#include <system_error>

namespace torumea {
namespace {

namespace fs = std::filesystem;
using testing::put_file;
using testing::slurp;

using Platform = testing::ledger_folder_test;

// Each name is put to both status_of_name and read_small_file. A folder is there but is no regular
// file, so it has to be told apart from a missing name by both.
TEST_F(Platform, NamesAreToldWithoutBeingOpened) {
    put_file(folder / "file", "12345");
    fs::create_directory(folder / "inside");
    const struct {
        const char* name;
        // name_status has a member called kind as well as a type of that name. The bare name finds
        // the member, hence decltype; in front of :: only the type is considered.
        decltype(name_status::kind) named_as;
        std::uintmax_t size;
        small_file::kind read_as;
    } cases[] = {
        {"file", name_status::kind::regular, 5, small_file::kind::regular},
        {"inside", name_status::kind::other, 0, small_file::kind::not_regular},
        {"missing", name_status::kind::missing, 0, small_file::kind::missing},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const name_status status = status_of_name(folder / c.name);
        EXPECT_EQ(status.kind, c.named_as);
        EXPECT_EQ(status.size, c.size);
        // None of the three names is a link, so following links or not must make no difference.
        for (const links at_links : {links::followed, links::not_followed})
            EXPECT_EQ(read_small_file(folder / c.name, 64, at_links).state, c.read_as);
    }
    EXPECT_EQ(read_small_file(folder / "file", 64).content, "12345");
    // The limit counts bytes: five of them do not fit in 4, and the answer is a state of its own
    // rather than a shortened content.
    EXPECT_EQ(read_small_file(folder / "file", 4).state, small_file::kind::too_large);
}

// A link (on Windows a reparse point) is never taken for the file it leads to where links are
// not followed.
TEST_F(Platform, LinksAreRefusedWhereNotFollowed) {
    put_file(folder / "target", "12345");
    // Windows lets a process make symbolic links only with a privilege or in developer mode, so a
    // refusal skips the test instead of failing it.
    if (!testing::make_file_link(folder / "target", folder / "link"))
        GTEST_SKIP() << "no symbolic link can be made here";
    EXPECT_EQ(status_of_name(folder / "link").kind, name_status::kind::other);
    EXPECT_EQ(read_small_file(folder / "link", 64, links::not_followed).state,
              small_file::kind::not_regular);
    // Without the third argument links are followed, so this reads the target's content.
    EXPECT_EQ(read_small_file(folder / "link", 64).content, "12345");
    EXPECT_NE(identity_of_name(folder / "link"), identity_of_name(folder / "target"));
    // A lock on a link is refused as unusable, not reported as in use, and the target keeps its
    // content.
    EXPECT_EQ(file_lock(folder / "link").state(), file_lock::outcome::unusable);
    EXPECT_EQ(slurp(folder / "target"), "12345");
}

TEST_F(Platform, AnIdentityFollowsTheFileNotItsName) {
    put_file(folder / "a", "a");
    const std::optional<file_identity> a = identity_of_name(folder / "a");
    ASSERT_TRUE(a);
    EXPECT_EQ(identity_of_name(folder / "a"), a);
    // Made while a still exists, so the two files cannot share an identity; after a removal the
    // system could hand the old one out again.
    put_file(folder / "b", "b");
    EXPECT_NE(identity_of_name(folder / "b"), a);
    ASSERT_TRUE(rename_flushed(folder / "b", folder / "a")); // replaces a
    // The name a now leads to the file that was b. A caller that kept the old identity can tell by
    // this that the file was replaced under the same name.
    EXPECT_NE(identity_of_name(folder / "a"), a);
    EXPECT_EQ(slurp(folder / "a"), "b");
    EXPECT_FALSE(fs::exists(folder / "b"));
    // A missing name has no identity, and a rename from it reports failure by its result, without
    // throwing.
    EXPECT_FALSE(identity_of_name(folder / "b"));
    EXPECT_FALSE(rename_flushed(folder / "b", folder / "a"));
}

TEST_F(Platform, ARenameToANewNameNeverReplaces) {
    put_file(folder / "from", "from");
    put_file(folder / "taken", "taken");
    std::error_code error;
    // A plain POSIX rename would silently replace the taken name. Here the call must fail with
    // file_exists and leave that file's content alone.
    EXPECT_FALSE(rename_to_new_name(folder / "from", folder / "taken", error));
    EXPECT_EQ(error, std::errc::file_exists);
    EXPECT_EQ(slurp(folder / "taken"), "taken");
    EXPECT_TRUE(rename_to_new_name(folder / "from", folder / "new", error));
    EXPECT_EQ(slurp(folder / "new"), "from");
    EXPECT_FALSE(fs::exists(folder / "from"));
}

TEST_F(Platform, FilesAreReplacedWholeAndMadeOnlyOnce) {
    replace_file_durably(ledger, "first", folder / "k_cash.dat.tmp", ledger);
    // A temporary file left by a save that was cut short must neither stop the next save nor end
    // up in it, and is gone afterwards.
    put_file(folder / "k_cash.dat.tmp", "a killed save's leftover");
    replace_file_durably(ledger, "second", folder / "k_cash.dat.tmp", ledger);
    EXPECT_EQ(slurp(ledger), "second");
    EXPECT_FALSE(fs::exists(folder / "k_cash.dat.tmp"));

    create_file_durably(folder / "copy", "copy", ledger);
    EXPECT_EQ(slurp(folder / "copy"), "copy");
    // Caught by hand because both the step and the system's code are looked at: the caller learns
    // what was being done as well as why it failed.
    try {
        create_file_durably(folder / "copy", "again", ledger);
        ADD_FAILURE() << "no error";
    } catch (const file_error& error) {
        EXPECT_EQ(error.step, file_step::keep_copy);
        EXPECT_EQ(error.code(), std::errc::file_exists);
    }
    EXPECT_EQ(slurp(folder / "copy"), "copy");

    // create_private_file returns its error instead of throwing, so false means the file was made.
    // A second call finds the name taken, and a missing parent folder is not made on the way.
    EXPECT_FALSE(create_private_file(folder / "empty", ledger));
    EXPECT_EQ(create_private_file(folder / "empty", ledger), std::errc::file_exists);
    EXPECT_EQ(create_private_file(folder / "no folder" / "empty", ledger),
              std::errc::no_such_file_or_directory);
}

TEST_F(Platform, AFolderRefusesWhatItHasNoRoomFor) {
    EXPECT_FALSE(folder_refusal(folder, 1));
    // No disk has this much room, so the answer does not depend on how full the machine is.
    EXPECT_EQ(folder_refusal(folder, UINTMAX_MAX), std::errc::no_space_on_device);
    EXPECT_EQ(folder_refusal(folder / "missing", 1), std::errc::no_such_file_or_directory);
    // Holds only if the fixture's folder starts out empty, so a file added to its set-up would
    // fail here.
    EXPECT_TRUE(fs::is_empty(folder)); // nothing left behind by asking
    // Expects the test folder on a local disk; run on a network share, this would fail.
    EXPECT_FALSE(on_shared_file_system(folder));
}

TEST_F(Platform, OneLockAtATime) {
    const fs::path lock_file = folder / "k_cash.dat.lock";
    {
        const file_lock first(lock_file);
        EXPECT_EQ(first.state(), file_lock::outcome::held);
        // Both locks belong to one process. The classic POSIX record locks are held per process
        // and would let the second one through, so the lock must tell holders apart within a
        // process too.
        const file_lock second(lock_file);
        EXPECT_EQ(second.state(), file_lock::outcome::in_use);
        EXPECT_TRUE(second.error());
    }
    // The first holder ended with the block above, and this temporary gives the lock up at the end
    // of its statement. The file itself stays, so its presence alone does not mean that the lock
    // is held.
    EXPECT_EQ(file_lock(lock_file).state(), file_lock::outcome::held); // released with its holder
    EXPECT_TRUE(fs::exists(lock_file));
    fs::create_directory(folder / "a folder");
    EXPECT_EQ(file_lock(folder / "a folder").state(), file_lock::outcome::unusable);
}

// Japanese names reach the system whole (UTF-16 on Windows), and a failure names them in UTF-8.
TEST_F(Platform, JapaneseNamesAreNamedWhole) {
    // The u8 literal fixes the encoding as UTF-8; on Windows a path made from plain char text is
    // read in the system's code page.
    const fs::path inside = folder / fs::path(u8"株式の記録");
    fs::create_directory(inside);
    const fs::path file = inside / fs::path(u8"元帳.dat");
    replace_file_durably(file, "ledger", inside / fs::path(u8"元帳.tmp"), file);
    EXPECT_EQ(read_small_file(file, 64).content, "ledger");
    EXPECT_EQ(status_of_name(file).kind, name_status::kind::regular);
    EXPECT_TRUE(identity_of_name(file));
    EXPECT_EQ(file_lock(inside / fs::path(u8"元帳.lock")).state(), file_lock::outcome::held);
    try {
        create_file_durably(file, "again", file);
        ADD_FAILURE() << "no error";
    } catch (const file_error& error) {
        // The message is searched as bytes, so the UTF-8 name is viewed as char to match.
        EXPECT_NE(std::string(error.what()).find(reinterpret_cast<const char*>(u8"元帳.dat")),
                  std::string::npos)
            << error.what();
    }
    // The two entries are the ledger and the lock file: the temporary file was renamed away, and
    // the refused creation left nothing.
    EXPECT_EQ(std::distance(fs::directory_iterator(inside), fs::directory_iterator()), 2);
}

TEST(PlatformClock, TodayIsARealDayUnlessFixed) {
    EXPECT_TRUE(today().ok());
    EXPECT_GE(today().year(), std::chrono::year(2024));
    const std::chrono::year_month_day day{std::chrono::year(2026), std::chrono::month(3),
                                          std::chrono::day(31)};
    // Kept in a named object so that it is still alive when today() is asked on the next line.
    const fixed_today fixed(day);
    EXPECT_EQ(today(), day);
}

} // namespace
} // namespace torumea
