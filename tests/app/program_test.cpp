// The real torumea program in its own process: ended by signals, killed, losing its X server,
// started twice on one ledger, on a FIFO and in a folder that is gone.
#include "core/file_rw.h"
#include "core/global_ram.h"
#include "core/ledger_lock.h"
#include "tests/app/child_process.h"
#include "tests/core/ledger_folder.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sys/stat.h>
#include <unistd.h>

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

    static bool ended_normally(const std::optional<child_end>& end) {
        return end && end->status == 0;
    }

    // A program that refuses to start, saying why in words on standard error and in a message
    // box: its exit status once the box is answered, or nothing when the words never came.
    std::optional<int> refusal_status(const char* name, const std::string& words) const {
        const fs::path said = folder / (std::string(name) + ".err");
        child_process refused(program, {}, folder, offscreen, said);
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

} // namespace
} // namespace torumea
