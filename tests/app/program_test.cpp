// The real torumea program in its own process: ended by signals, killed, losing its X server,
// started twice on one ledger, on a FIFO and in a folder that is gone.
#include "core/ledger/file_rw.h"
#include "core/ledger/ledger_paths.h"
#include "core/record/global_ram.h"
#include "tests/app/child_process.h"
#include "tests/core/ledger_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace torumea {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing::child_end;
using testing::child_process;
using testing::eventually;
using testing::slurp;

const fs::path program = TORUMEA_PROGRAM;
const std::map<std::string, std::string> offscreen{{"QT_QPA_PLATFORM", "offscreen"}};

bool is_there(const fs::path& path) {
    std::error_code ignored;
    return fs::exists(fs::symlink_status(path, ignored));
}

// A ledger as an earlier run left it, with lone line feeds: a save rewrites it with CR LF.
global_ram used_ledger() {
    global_ram ram = default_ram();
    ram.cash_hist[0] = 2000777;
    ram.total_tax = 9720;
    return ram;
}

std::string lone_line_feeds(std::string text) {
    std::erase(text, '\r');
    return text;
}

class Program : public testing::ledger_folder_test {
protected:
    // The program up on its ledger: it has taken the ledger's lock.
    bool comes_up() const {
        return eventually([&] { return is_there(lock_path(ledger)); });
    }
    // The program has read its ledger: the lock is taken before the read, the journal beside
    // the ledger is opened after it.
    bool has_read_its_ledger() const {
        return comes_up() && eventually([&] { return is_there(journal_path(ledger)); });
    }

    static bool ended_normally(const std::optional<child_end>& end) {
        return end && end->status == 0;
    }

    // A program that refuses to start, saying why in words on standard error and in a message
    // box: its exit status once the box is answered, or nothing when the words never came.
    // Started in where (the test's folder when empty), or as the command given.
    // A program that ends by itself, with what it said on standard error.
    std::pair<std::optional<child_end>, std::string>
    run_to_end(const fs::path& started, const std::vector<std::string>& arguments,
               const std::map<std::string, std::string>& environment = offscreen) const {
        const fs::path said = folder / "said.err";
        child_process child(started, arguments, folder, environment, said);
        const std::optional<child_end> end = child.wait(20s);
        return {end, slurp(said)};
    }

    std::optional<int> refusal_status(const char* name, const std::string& words,
                                      const fs::path& where = {},
                                      const std::vector<std::string>& command = {}) const {
        const fs::path said = folder / (std::string(name) + ".err");
        const fs::path started = command.empty() ? program : fs::path(command.front());
        std::vector<std::string> arguments;
        if (!command.empty()) arguments.assign(command.begin() + 1, command.end());
        child_process refused(started, arguments, where.empty() ? folder : where, offscreen, said);
        if (!eventually([&] { return slurp(said).find(words) != std::string::npos; })) {
            ADD_FAILURE() << slurp(said);
            return std::nullopt;
        }
        refused.send(SIGTERM); // answers its message box
        const std::optional<child_end> end = refused.wait(20s);
        if (!end || !end->status) return std::nullopt;
        return end->status;
    }
};

class ProgramSignal : public Program, public ::testing::WithParamInterface<int> {};

// As its close box: the close saves, and the program ends normally.
TEST_P(ProgramSignal, ClosesTheWindowAndSaves) {
    const std::string start = lone_line_feeds(ledger_text(used_ledger()));
    put(start);
    child_process torumea(program, {}, folder, offscreen);
    ASSERT_TRUE(comes_up());
    torumea.send(GetParam());
    EXPECT_TRUE(ended_normally(torumea.wait(20s)));
    EXPECT_EQ(slurp(ledger), ledger_text(used_ledger()));
    EXPECT_EQ(slurp(backup_path(ledger)), start);
}

INSTANTIATE_TEST_SUITE_P(TerminationSignals, ProgramSignal,
                         ::testing::Values(SIGTERM, SIGINT, SIGHUP),
                         [](const auto& info) { return std::string(sigabbrev_np(info.param)); });

// Started to ignore the hang-up, as nohup does, it goes on when its terminal closes.
TEST_F(Program, AnIgnoredHangUpStaysIgnored) {
    put(lone_line_feeds(ledger_text(used_ledger())));
    child_process shell("/bin/sh", {"-c", "trap '' HUP; exec \"$1\"", "sh", program.string()},
                        folder, offscreen);
    ASSERT_TRUE(comes_up());
    shell.send(SIGHUP);
    EXPECT_FALSE(shell.wait(1s)) << "ended by a hang-up it was started to ignore";
    shell.send(SIGTERM);
    EXPECT_TRUE(ended_normally(shell.wait(20s)));
    EXPECT_EQ(slurp(ledger), ledger_text(used_ledger()));
}

// A run that ends without its close still leaves what it has: a first run writes its ledger
// at once.
TEST_F(Program, AKillLosesNothingOfAFirstRun) {
    for (const int signal : {SIGKILL, SIGQUIT}) {
        SCOPED_TRACE(sigabbrev_np(signal));
        fs::remove(ledger);
        child_process torumea(program, {}, folder, offscreen);
        ASSERT_TRUE(eventually([&] { return slurp(ledger) == ledger_text(default_ram()); }));
        torumea.send(signal);
        EXPECT_TRUE(torumea.wait(20s));
        EXPECT_EQ(slurp(ledger), ledger_text(default_ram()));
    }
}

TEST_F(Program, TheXServerGoingAwayLosesNothing) {
    const fs::path display_file = folder / "display";
    int display_pipe[2];
    ASSERT_EQ(::pipe(display_pipe), 0);
    child_process xvfb("/usr/bin/Xvfb",
                       {"-displayfd", std::to_string(display_pipe[1]), "-nolisten", "tcp"}, folder,
                       {}, folder / "xvfb.log");
    ::close(display_pipe[1]);
    std::string display;
    char digit = 0;
    while (::read(display_pipe[0], &digit, 1) == 1 && digit != '\n') display += digit;
    ::close(display_pipe[0]);
    ASSERT_FALSE(display.empty()) << slurp(folder / "xvfb.log");

    child_process torumea(program, {}, folder,
                          {{"QT_QPA_PLATFORM", "xcb"}, {"DISPLAY", ":" + display}});
    ASSERT_TRUE(eventually([&] { return slurp(ledger) == ledger_text(default_ram()); }));
    xvfb.send(SIGTERM);
    EXPECT_TRUE(xvfb.wait(20s));
    EXPECT_TRUE(torumea.wait(20s)) << "still running without its display";
    EXPECT_EQ(slurp(ledger), ledger_text(default_ram()));
}

// The second says so and ends with status 1, neither reading nor writing the ledger.
TEST_F(Program, ASecondProgramOnTheSameLedgerEnds) {
    put(lone_line_feeds(ledger_text(used_ledger())));
    child_process first(program, {}, folder, offscreen);
    ASSERT_TRUE(comes_up());
    const std::string before = slurp(ledger);
    struct stat first_seen {};
    ::stat(ledger.c_str(), &first_seen);

    EXPECT_EQ(refusal_status("second", "使っています"), 1);
    struct stat last_seen {};
    ::stat(ledger.c_str(), &last_seen);
    EXPECT_EQ(slurp(ledger), before);
    EXPECT_EQ(last_seen.st_mtim.tv_sec, first_seen.st_mtim.tv_sec);
    EXPECT_EQ(last_seen.st_mtim.tv_nsec, first_seen.st_mtim.tv_nsec);
    EXPECT_EQ(last_seen.st_ino, first_seen.st_ino);

    first.send(SIGTERM);
    EXPECT_TRUE(ended_normally(first.wait(20s)));
    EXPECT_EQ(slurp(ledger), ledger_text(used_ledger()));
}

// Without a lock to hold, two programs could write one ledger: it says so and ends.
TEST_F(Program, ALockFileThatCannotBeUsedEndsWithStatusOne) {
    put(lone_line_feeds(ledger_text(used_ledger())));
    const std::string before = slurp(ledger);
    fs::create_directories(lock_path(ledger) / "inside");
    EXPECT_EQ(refusal_status("lock", "ロックファイル"), 1);
    EXPECT_EQ(slurp(ledger), before);
    EXPECT_FALSE(is_there(backup_path(ledger)));
}

TEST_F(Program, AFifoForALedgerDoesNotHangStartUp) {
    ASSERT_EQ(::mkfifo(ledger.c_str(), 0600), 0);
    child_process torumea(program, {}, folder, offscreen);
    ASSERT_TRUE(comes_up());
    EXPECT_TRUE(eventually([&] {
        return fs::symlink_status(folder / "k_cash.dat.unreadable").type() == fs::file_type::fifo;
    }));
    torumea.send(SIGTERM); // answers the notice and closes
    EXPECT_TRUE(ended_normally(torumea.wait(20s)));
    EXPECT_EQ(slurp(ledger), ledger_text(default_ram()));
}

TEST_F(Program, AWorkingFolderThatIsGoneEndsWithStatusOne) {
    const fs::path gone = folder / "gone";
    const fs::path said = folder / "gone.err";
    fs::create_directory(gone);
    child_process shell(
        "/bin/sh",
        {"-c", "cd \"$1\" && rmdir \"$1\" && exec \"$2\"", "sh", gone.string(), program.string()},
        folder, offscreen, said);
    const std::optional<child_end> end = shell.wait(20s);
    ASSERT_TRUE(end);
    EXPECT_EQ(end->status, 1) << slurp(said);
    const std::string line = slurp(said);
    EXPECT_NE(line.find("folder"), std::string::npos) << line;
    EXPECT_EQ(std::count(line.begin(), line.end(), '\n'), 1) << line;
}

// Two names for one ledger are one ledger: a program through the link is the second.
TEST_F(Program, TwoProgramsThroughALinkedLedgerAreOneTooMany) {
    const fs::path a = folder / "a";
    const fs::path b = folder / "b";
    fs::create_directories(a);
    fs::create_directories(b);
    testing::put_file(b / "k_cash.dat", lone_line_feeds(ledger_text(used_ledger())));
    fs::create_symlink(b / "k_cash.dat", a / "k_cash.dat");
    child_process first(program, {}, b, offscreen);
    ASSERT_TRUE(eventually([&] { return is_there(b / "k_cash.dat.lock"); }));
    EXPECT_EQ(refusal_status("through_link", "使っています", a), 1);
    EXPECT_FALSE(is_there(a / "k_cash.dat.lock"));
    first.send(SIGTERM);
    EXPECT_TRUE(ended_normally(first.wait(20s)));
    EXPECT_EQ(slurp(b / "k_cash.dat"), ledger_text(used_ledger()));
    EXPECT_TRUE(fs::is_symlink(a / "k_cash.dat"));
}

// The folder is named once: a link re-pointed to next year's folder meanwhile gets neither
// this year's record nor this year's lock.
TEST_F(Program, AFolderLinkRepointedDuringTheRunIsNotFollowed) {
    const fs::path y2024 = folder / "y2024";
    const fs::path y2025 = folder / "y2025";
    fs::create_directories(y2024);
    fs::create_directories(y2025);
    global_ram next_year = used_ledger();
    next_year.cash_hist[0] = 2025;
    const std::string start_2025 = lone_line_feeds(ledger_text(next_year));
    testing::put_file(y2024 / "k_cash.dat", lone_line_feeds(ledger_text(used_ledger())));
    testing::put_file(y2025 / "k_cash.dat", start_2025);
    fs::create_directory_symlink("y2024", folder / "current");
    child_process first(program, {"current"}, folder, offscreen);
    ASSERT_TRUE(eventually([&] { return is_there(y2024 / "k_cash.dat.lock"); }));
    fs::remove(folder / "current");
    fs::create_directory_symlink("y2025", folder / "current");
    child_process second(program, {"current"}, folder, offscreen);
    ASSERT_TRUE(eventually([&] { return is_there(y2025 / "k_cash.dat.lock"); }));
    first.send(SIGTERM);
    EXPECT_TRUE(ended_normally(first.wait(20s)));
    EXPECT_EQ(slurp(y2024 / "k_cash.dat"), ledger_text(used_ledger()));
    EXPECT_EQ(slurp(y2025 / "k_cash.dat"), start_2025);
    second.send(SIGTERM);
    EXPECT_TRUE(ended_normally(second.wait(20s)));
    EXPECT_EQ(slurp(y2025 / "k_cash.dat"), ledger_text(next_year));
}

// A link put in the ledger's place during the run leads nowhere the program writes.
TEST_F(Program, ALedgerSwappedForALinkIsNotFollowed) {
    put(lone_line_feeds(ledger_text(used_ledger())));
    const fs::path elsewhere = folder / "elsewhere";
    fs::create_directory(elsewhere);
    for (const char* name : {"victim", "victim.bak", "victim.tmp"})
        testing::put_file(elsewhere / name, std::string("mine: ") + name);
    child_process torumea(program, {}, folder, offscreen);
    ASSERT_TRUE(has_read_its_ledger());
    fs::remove(ledger);
    fs::create_symlink(elsewhere / "victim", ledger);
    torumea.send(SIGTERM);
    EXPECT_TRUE(ended_normally(torumea.wait(20s)));
    for (const char* name : {"victim", "victim.bak", "victim.tmp"})
        EXPECT_EQ(slurp(elsewhere / name), std::string("mine: ") + name);
    EXPECT_FALSE(fs::is_symlink(ledger));
    EXPECT_EQ(slurp(ledger), ledger_text(used_ledger()));
}

// Nobody to ask at a close by signal: one line on standard error, and exit status 1.
TEST_F(Program, AFailedSaveAtASignalsCloseEndsWithStatusOne) {
    const std::string start = lone_line_feeds(ledger_text(used_ledger()));
    put(start);
    const fs::path said = folder / "close.err";
    child_process torumea(program, {}, folder, offscreen, said);
    ASSERT_TRUE(comes_up());
    fs::create_directories(temporary_path(ledger) / "inside");
    torumea.send(SIGTERM);
    const std::optional<child_end> end = torumea.wait(20s);
    ASSERT_TRUE(end);
    EXPECT_EQ(end->status, 1);
    EXPECT_EQ(slurp(ledger), start);
    const std::string text = slurp(said);
    const std::size_t at = text.find("保存できませんでした");
    ASSERT_NE(at, std::string::npos) << text;
    const std::size_t line_start =
        text.rfind('\n', at) == std::string::npos ? 0 : text.rfind('\n', at) + 1;
    const std::string line = text.substr(line_start, text.find('\n', at) - line_start);
    EXPECT_NE(line.find("k_cash.dat.tmp"), std::string::npos) << line;
    EXPECT_EQ(text.find("もう一度保存するか"), std::string::npos) << text;
}

// Another user's ledger is not damage: it is left as it is, and the program says why.
TEST_F(Program, ALedgerThisUserMayNotReadEndsWithStatusOne) {
    const std::string start = lone_line_feeds(ledger_text(used_ledger()));
    put(start);
    std::vector<std::string> command;
    if (::geteuid() == 0) {
        ASSERT_EQ(::chmod(ledger.c_str(), 0600), 0);
        command = {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups",
                   program.string()};
    } else {
        fs::permissions(ledger, fs::perms::none);
    }
    EXPECT_EQ(refusal_status("denied", "権限", {}, command), 1);
    fs::permissions(ledger, fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(slurp(ledger), start);
    EXPECT_FALSE(is_there(folder / "k_cash.dat.unreadable"));
}

// Deeper than a path can name: told as for a folder given that cannot be used.
TEST_F(Program, AWorkingFolderTooDeepToNameEndsAsABadFolderDoes) {
    const std::string level(200, 'd');
    const auto [end, said] = run_to_end(
        "/bin/sh", {"-c",
                    "i=0; while [ $i -lt 25 ]; do mkdir \"$1\" && cd -P \"$1\" || exit 125; "
                    "i=$((i+1)); done; exec \"$2\"",
                    "sh", level, program.string()});
    ::system(("rm -rf '" + (folder / level).string() + "'").c_str());
    ASSERT_TRUE(end);
    EXPECT_EQ(end->status, 2) << said;
    EXPECT_NE(said.find("current folder cannot be used"), std::string::npos) << said;
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
}

// A standard error nobody reads any more: a Qt warning written there fails quietly.
TEST_F(Program, AClosedStandardErrorDoesNotKillIt) {
    put(lone_line_feeds(ledger_text(used_ledger())));
    int error_pipe[2];
    ASSERT_EQ(::pipe(error_pipe), 0);
    ::close(error_pipe[0]); // nobody reads
    std::map<std::string, std::string> warned = offscreen;
    warned["XDG_RUNTIME_DIR"] = ""; // Qt warns of it at start
    child_process torumea(program, {}, folder, warned, {}, error_pipe[1]);
    ::close(error_pipe[1]);
    ASSERT_TRUE(comes_up());
    EXPECT_FALSE(torumea.wait(500ms)) << "ended without being asked";
    torumea.send(SIGTERM);
    EXPECT_TRUE(ended_normally(torumea.wait(20s)));
}

// No usable display: one line naming what is missing, status 1, before any ledger is touched.
TEST_F(Program, WithoutADisplayItSaysSoInOneLine) {
    struct start {
        std::vector<std::string> arguments;
        const char* named;
    };
    for (const start& c :
         {start{
              {"-u", "DISPLAY", "-u", "QT_QPA_PLATFORM", "-u", "WAYLAND_DISPLAY", program.string()},
              "DISPLAY"},
          start{{"QT_QPA_PLATFORM=offscreen", program.string(), "-platform", "nosuch"}, "nosuch"},
          start{{"-u", "DISPLAY", "-u", "QT_QPA_PLATFORM", "-u", "WAYLAND_DISPLAY",
                 "LANG=ja_JP.UTF-8", "LC_ALL=ja_JP.UTF-8", program.string()},
                "画面がありません"}}) {
        SCOPED_TRACE(c.named);
        const auto [end, said] = run_to_end("/usr/bin/env", c.arguments, {});
        ASSERT_TRUE(end);
        EXPECT_EQ(end->status, 1) << said;
        EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
        EXPECT_NE(said.find(c.named), std::string::npos) << said;
        EXPECT_FALSE(is_there(ledger));
        EXPECT_FALSE(is_there(lock_path(ledger)));
    }
}

// A ledger is private: under umask 000 a new ledger and its lock are the owner's alone.
TEST_F(Program, ANewLedgerIsPrivateUnderAnyUmask) {
    child_process shell("/bin/sh", {"-c", "umask 000; exec \"$1\"", "sh", program.string()}, folder,
                        offscreen);
    ASSERT_TRUE(eventually([&] { return slurp(ledger) == ledger_text(default_ram()); }));
    shell.send(SIGTERM);
    EXPECT_TRUE(ended_normally(shell.wait(20s)));
    for (const fs::path& file : {ledger, lock_path(ledger)}) {
        struct stat info {};
        ASSERT_EQ(::stat(file.c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, 0600u) << file;
    }
}

} // namespace
} // namespace torumea
