// file_read on any bytes as k_cash.dat: the outcome says what happened, an unreadable or
// damaged file (its rates trailer too) is kept byte for byte and left in place (one beyond the
// size limit moved aside whole), and what a loaded file gives, today's rates included,
// survives saving.
#include "core/ledger/file_rw.h"
#include "core/numbers/number_text.h"
#include "tests/fuzz/fuzz_check.h"
#include "tests/fuzz/fuzz_files.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <system_error>
#include <unistd.h>

namespace torumea {
namespace {

namespace fs = std::filesystem;
using fuzz::check;
using fuzz::put;
using fuzz::scratch_folder;
using fuzz::slurp;

// Whatever the file holds, in_flag is not its to set.
constexpr std::uint8_t in_flag_mark = 77;

global_ram fresh_ram() {
    global_ram ram{};
    ram.in_flag = in_flag_mark;
    ram.cash_hist.fill(-1); // must not survive any outcome
    return ram;
}

// What file_write would write, loaded again; writing it directly spares a flush per input.
global_ram save_and_load(const fs::path& ledger, const global_ram& ram) {
    put(ledger, ledger_text(ram));
    global_ram loaded = fresh_ram();
    check(file_read(loaded, ledger).state == file_read_result::outcome::loaded,
          "a saved ledger loads");
    return loaded;
}

void run(std::string_view bytes) {
    static const scratch_folder folder("ledger");
    const fs::path ledger = folder.path / "k_cash.dat";
    put(ledger, bytes);

    global_ram ram = fresh_ram();
    const file_read_result result = file_read(ram, ledger);
    check(ram.in_flag == in_flag_mark, "in_flag untouched");
    if (bytes.size() > ledger_size_limit) {
        check(result.state == file_read_result::outcome::unreadable, "too large is unreadable");
        check(!fs::exists(ledger) && slurp(result.kept_copy) == bytes, "moved aside whole");
        fs::remove(result.kept_copy);
        return;
    }
    check(slurp(ledger) == bytes, "reading leaves the ledger as it was");
    if (!result.kept_copy.empty()) {
        check(result.kept_copy.parent_path() == folder.path, "kept beside the ledger");
        check(slurp(result.kept_copy) == bytes, "the kept copy is byte for byte the file");
        fs::remove(result.kept_copy); // so that the next one gets the same name
    }

    switch (result.state) {
    case file_read_result::outcome::missing:
        check(false, "a file that exists is never missing");
        break;
    case file_read_result::outcome::unreadable:
        check(!result.kept_copy.empty(), "an unreadable ledger is kept");
        check(ledger_text(ram) == ledger_text(default_ram()), "unreadable gives every default");
        break;
    case file_read_result::outcome::loaded: {
        check(result.kept_copy.empty() == result.damaged.empty(),
              "a loaded ledger is kept when, and only when, a block of it was damaged");
        check(result.damaged.empty() || !result.kept_copy.empty() || bytes.empty(),
              "damage is kept");
        check(!ram.tax_p_milli || text_to_long(thousandths_to_text(*ram.tax_p_milli)) == ram.tax_p,
              "an exact transfer tax rate is the one of line 44");
        // Saved and loaded again, every line but the four single rates comes back exactly; a
        // rate may move to a neighbouring single on the first save (seven digits), then stays.
        const global_ram second = save_and_load(ledger, ram);
        global_ram expected = ram;
        expected.nari_ritu = second.nari_ritu;
        expected.sasi_ritu = second.sasi_ritu;
        expected.more_ritu = second.more_ritu;
        expected.sotozei_ritu = second.sotozei_ritu;
        check(expected.sotozei_ritu.has_value() == ram.sotozei_ritu.has_value(),
              "a consumption tax rate stays set");
        check(ledger_text(second) == ledger_text(expected), "a saved ledger reads back");
        const global_ram third = save_and_load(ledger, second);
        check(ledger_text(third) == ledger_text(second), "the second save changes nothing");
        break;
    }
    default:
        check(false, "outcome is one of the three");
    }
}

} // namespace
} // namespace torumea

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    torumea::run({reinterpret_cast<const char*>(data), size});
    return 0;
}
