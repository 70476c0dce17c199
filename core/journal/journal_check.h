// The check of every page of the journal (PRAGMA quick_check), on a thread and a connection of
// its own, so that start-up does not wait for a read of the whole file. Ending it early (the
// program closing first) interrupts it.
#pragma once

#include "core/journal/sqlite_db.h"

#include <atomic>
#include <filesystem>
#include <future>
#include <optional>

namespace torumea {

class journal_check {
public:
    explicit journal_check(const std::filesystem::path& file);
    ~journal_check();
    journal_check(const journal_check&) = delete;
    journal_check& operator=(const journal_check&) = delete;

    bool done() const;
    // Waits for the check: false when the file is damaged.
    bool passed();

private:
    std::atomic<bool> stop_{false};
    std::optional<sqlite_db> db_;
    std::future<bool> result_;
    std::optional<bool> passed_;
};

} // namespace torumea
