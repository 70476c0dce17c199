/*
 * Runs a program as a forked child and collects how it ended. The constructor returns in the
 * parent straight after the fork, while the child sets up its folder, environment and standard
 * error and turns into the program. wait() polls the child and keeps its end in end_, which later
 * wait() calls return and which tells the destructor that nothing is left to kill. eventually()
 * polls a condition at the same pace.
 */
#include "tests/app/child_process.h"

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace torumea::testing {

namespace {

constexpr auto poll_interval = std::chrono::milliseconds(20);

} // namespace

child_process::child_process(const std::filesystem::path& program,
                             const std::vector<std::string>& arguments,
                             const std::filesystem::path& folder,
                             const std::map<std::string, std::string>& environment,
                             const std::filesystem::path& error_file, int error_fd) {
    pid_ = ::fork();
    // Only the child goes on from here, so its failures reach the parent as exit statuses: 126 for
    // the folder, 127 for the exec.
    if (pid_ != 0) return;
    // The child: nothing but calls that are safe after fork, then the program.
    if (::chdir(folder.c_str()) != 0) ::_exit(126);
    for (const auto& [name, value] : environment) ::setenv(name.c_str(), value.c_str(), 1);
    if (!error_file.empty()) {
        const int fd = ::open(error_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd >= 0) ::dup2(fd, STDERR_FILENO);
    } else if (error_fd >= 0) {
        ::dup2(error_fd, STDERR_FILENO);
    }
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    // execv finds the end of the arguments by this null pointer.
    argv.push_back(nullptr);
    ::execv(program.c_str(), argv.data());
    ::_exit(127);
}

child_process::~child_process() {
    // Once collected, the pid may belong to another process, so it is signalled only while end_ is
    // empty.
    if (pid_ > 0 && !end_) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
}

void child_process::send(int signal) const {
    ::kill(pid_, signal);
}

std::optional<child_end> child_process::wait(std::chrono::milliseconds limit) {
    if (end_) return end_;
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        int status = 0;
        if (::waitpid(pid_, &status, WNOHANG) == pid_) {
            child_end end;
            if (WIFEXITED(status)) end.status = WEXITSTATUS(status);
            if (WIFSIGNALED(status)) end.signal = WTERMSIG(status);
            end_ = end;
            return end_;
        }
        // Tested after waitpid, so even a limit of zero looks at the child once.
        if (std::chrono::steady_clock::now() > deadline) return std::nullopt;
        std::this_thread::sleep_for(poll_interval);
    }
}

bool eventually(const std::function<bool()>& holds, std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!holds()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(poll_interval);
    }
    return true;
}

} // namespace torumea::testing
