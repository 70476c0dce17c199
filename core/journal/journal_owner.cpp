/*
 * Decides whether a journal and a ledger belong together by comparing two copies of one number.
 * When both copies can be read, they alone decide. When only one can, the journal's rows are held
 * against the ledger's text before the number is copied across.
 */
#include "core/journal/journal_owner.h"

#include "core/ledger/ledger_paths.h"
#include "core/platform/durable_file.h"
#include "core/platform/file_error.h"
#include "core/platform/small_file.h"

#include <charconv>
#include <optional>
#include <random>

namespace torumea {

namespace fs = std::filesystem;

namespace {

std::optional<std::int64_t> id_in(const fs::path& file) {
    const small_file found = read_small_file(file, 64, links::not_followed);
    if (found.state != small_file::kind::regular) return std::nullopt;
    std::int64_t id = 0;
    const char* end = found.content.data() + found.content.size();
    const auto [at, error] = std::from_chars(found.content.data(), end, id);
    // The number must be positive and end at the end of the text or at a newline: "42\n" gives 42,
    // while "0", "42x" and a number too large for 64 bits count as no identity.
    if (error != std::errc() || id <= 0 || (at != end && *at != '\n')) return std::nullopt;
    return id;
}

void write_id(const fs::path& file, std::int64_t id, const fs::path& ledger_file) {
    try {
        replace_file_durably(file, std::to_string(id) + "\n", beside(file, temporary_suffix),
                             ledger_file);
    } catch (const file_error&) {
        // Without it the next start judges by the ledger's rows again.
    }
}

std::int64_t new_id() {
    std::random_device device;
    // Starts at 1 because id_in rejects zero and below.
    std::uniform_int_distribution<std::int64_t> any(1, INT64_MAX);
    return any(device);
}

} // namespace

journal_owner claim_journal(journal& book, const fs::path& ledger_file,
                            const std::string& ledger_text_found, bool ledger_unknown) {
    const fs::path id_file = beside(ledger_file, ledger_id_suffix);
    const std::optional<std::int64_t> beside_ledger = id_in(id_file);
    const std::optional<std::int64_t> in_journal = book.ledger_id();
    if (beside_ledger && in_journal)
        return *beside_ledger == *in_journal ? journal_owner::ours : journal_owner::foreign;
    if (beside_ledger || in_journal) {
        // The cheap tests come first, so the rows are searched, from seq 0 on, only when neither
        // settles it.
        const bool belongs = ledger_unknown || book.row_count() == 0 ||
                             book.newest_row_with_ledger(ledger_text_found, 0).has_value();
        if (!belongs) return journal_owner::foreign;
        if (beside_ledger)
            book.set_ledger_id(*beside_ledger);
        else
            write_id(id_file, *in_journal, ledger_file);
        return journal_owner::ours;
    }
    const std::int64_t id = new_id();
    // The journal takes the identity first: if this throws, no file has been written beside the
    // ledger. If only the file fails, the next start finds one side and fills in the other.
    book.set_ledger_id(id);
    write_id(id_file, id, ledger_file);
    return journal_owner::ours;
}

} // namespace torumea
