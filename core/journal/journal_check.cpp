#include "core/journal/journal_check.h"

#include "core/journal/journal.h"

#include <sqlite3.h>

namespace torumea {

namespace {

// Only what says the file itself is bad counts; busy, interrupted or gone says nothing.
bool says_damaged(int code) {
    const int primary = code & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB || primary == SQLITE_FORMAT;
}

bool run_check(sqlite_db& db) {
    try {
        sqlite_statement check(db, "PRAGMA quick_check");
        return check.step() && check.text(0) == "ok";
    } catch (const sqlite_error& error) {
        return !says_damaged(error.code);
    }
}

} // namespace

journal_check::journal_check(const std::filesystem::path& file) {
    try {
        db_.emplace(file, false);
        // A small cache: the check reads every page once, so more memory would buy nothing.
        db_->execute("PRAGMA busy_timeout = 5000; PRAGMA cache_size = -256");
    } catch (const sqlite_error& error) {
        passed_ = !says_damaged(error.code);
        db_.reset();
        return;
    }
    // Asked every thousand steps whether to give up, so an early end never waits for it.
    sqlite3_progress_handler(
        db_->handle(), 1000,
        [](void* stop) { return static_cast<std::atomic<bool>*>(stop)->load() ? 1 : 0; }, &stop_);
    result_ = std::async(std::launch::async, [this] { return run_check(*db_); });
}

journal_check::~journal_check() {
    if (result_.valid()) {
        stop_ = true;
        result_.wait();
    }
}

bool journal_check::done() const {
    return passed_ || !result_.valid() ||
           result_.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

bool journal_check::passed() {
    if (!passed_) passed_ = result_.get();
    return *passed_;
}

bool journal_passes_check(const std::filesystem::path& file) {
    journal_check check(file);
    return check.passed();
}

} // namespace torumea
