// Rows already in the journal are told apart from new ones, counted within the file.
#include "core/import/duplicates.h"

#include <gtest/gtest.h>

namespace torumea {
namespace {

using namespace std::chrono;

trade_key fill(std::string account, year_month_day date, std::int64_t shares = 100) {
    return {std::move(account), date, "7203", import_side::buy, shares, 265000};
}

TEST(ImportDuplicates, CountedWithinTheFile) {
    const auto day = 2024y / 12 / 2;
    const struct {
        std::vector<trade_key> journal, file;
        std::vector<bool> recorded;
    } cases[] = {
        // Two real fills alike, one already recorded: the second stays new.
        {{fill("特定", day)}, {fill("特定", day), fill("特定", day)}, {true, false}},
        // The same file imported twice adds nothing.
        {{fill("特定", day), fill("特定", day)},
         {fill("特定", day), fill("特定", day)},
         {true, true}},
        // Another account, day, share count or side is another fill.
        {{fill("特定", day)},
         {fill("一般", day), fill("特定", 2024y / 12 / 3), fill("特定", day, 200)},
         {false, false, false}},
        {{}, {fill("特定", day)}, {false}},
        {{fill("特定", day)}, {}, {}},
    };
    for (const auto& c : cases) EXPECT_EQ(already_recorded(c.journal, c.file), c.recorded);
}

TEST(ImportDuplicates, TheKeyOfARow) {
    import_row row;
    row.trade_date = 2024y / 12 / 2;
    row.code = "7203";
    row.side = import_side::sell;
    row.shares = 100;
    row.price_sen = 265000;
    trade_key sold = fill("特定", 2024y / 12 / 2);
    sold.side = import_side::sell;
    EXPECT_EQ(key_of(row, "特定"), sold);
}

} // namespace
} // namespace torumea
