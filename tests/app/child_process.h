// Starting the real torumea program (or another program) as a child process, waiting for what
// it leaves on disk, signalling it and collecting its exit.
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace torumea::testing {

// How a child ended: an exit status, or the signal that killed it.
struct child_end {
    std::optional<int> status;
    std::optional<int> signal;
};

class child_process {
public:
    // Starts program with arguments in folder, the environment given added to this one's;
    // standard error goes to error_file when one is named, else to error_fd when that is given.
    child_process(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                  const std::filesystem::path& folder,
                  const std::map<std::string, std::string>& environment,
                  const std::filesystem::path& error_file = {}, int error_fd = -1);
    // A child still running is killed.
    ~child_process();
    child_process(const child_process&) = delete;
    child_process& operator=(const child_process&) = delete;

    pid_t pid() const { return pid_; }
    void send(int signal) const;
    // The end, or nothing when the child still runs after the time given.
    std::optional<child_end> wait(std::chrono::milliseconds limit);

private:
    pid_t pid_ = -1;
    std::optional<child_end> end_;
};

// True once holds() is, polling until the time given is up.
bool eventually(const std::function<bool()>& holds,
                std::chrono::milliseconds limit = std::chrono::seconds(20));

} // namespace torumea::testing
