// The ledger record's defaults and its history push.
#include "core/record/global_ram.h"

#include <gtest/gtest.h>

namespace torumea {
namespace {

// The list starts full with ten different values, so one push shows both effects: 5 enters at
// index 0, every old value moves one place up, and 100 falls off the end.
TEST(PushHistory, NewestFirstOldestDropped) {
    history list{10, 20, 30, 40, 50, 60, 70, 80, 90, 100};
    push_history(list, 5);
    EXPECT_EQ(list, (history{5, 10, 20, 30, 40, 50, 60, 70, 80, 90}));
}

TEST(Defaults, GroupOneLeavesTheOtherGroupsAlone) {
    global_ram ram{};
    // These five values all differ from the defaults that AllThreeGroups expects, so a reset of
    // any of them by z_ini_data would show in the checks below.
    ram.tax_p = 33;
    ram.mini_sw = 1;
    ram.sotozei_sw = 1;
    ram.fix_level[3] = 7;
    ram.in_flag = 255;
    // Unlike the five above, this entry is in a field z_ini_data does reset, so the 99 must be
    // gone afterwards.
    ram.cash_hist[4] = 99;
    z_ini_data(ram);
    EXPECT_EQ(ram.buy_num_hist, (history{100, 100, 100, 100, 100, 100, 100, 100, 100, 100}));
    EXPECT_EQ(ram.buy_money_hist, history{});
    EXPECT_EQ(ram.cash_hist, history{});
    EXPECT_EQ(ram.tax_p, 33);
    EXPECT_EQ(ram.mini_sw, 1);
    EXPECT_EQ(ram.sotozei_sw, 1);
    EXPECT_EQ(ram.fix_level[3], 7);
    EXPECT_EQ(ram.in_flag, 255);
    // The single nearest to 0.1, not the double.
    EXPECT_EQ(ram.nari_ritu, 0.1f);
    // Widening a float to double is exact, so the stored value keeps its small distance from the
    // double 0.1. By contrast 0.125 is a power of two and has no such gap.
    EXPECT_NE(static_cast<double>(ram.nari_ritu), 0.1);
    EXPECT_EQ(ram.sasi_ritu, 0.125f);
}

TEST(Defaults, AllThreeGroups) {
    const global_ram ram = default_ram();
    EXPECT_EQ(ram.fee_sw, 0);
    EXPECT_EQ(ram.nari_mini, 1400);
    EXPECT_EQ(ram.sasi_mini, 2000);
    EXPECT_EQ(ram.nari_max, 20000);
    EXPECT_EQ(ram.sasi_max, 20000);
    EXPECT_EQ(ram.reserve0, 1500);
    EXPECT_EQ(ram.reserve1, 1500);
    EXPECT_EQ(ram.more_ritu, 0.0f);
    EXPECT_EQ(ram.tax_sw, 0);
    EXPECT_EQ(ram.total_tax, 0);
    EXPECT_EQ(ram.total_profit, 0);
    EXPECT_EQ(ram.tax_p, 10);
    EXPECT_EQ(ram.mini_sw, 0);
    EXPECT_EQ(ram.fix_level,
              (flat_column{100000, 200000, 500000, 1000000, 1500000, 30000000, 0, 0, 0, 30000000}));
    // Indexes 5 and 9 hold the same level, 30000000, but different fees, 1500 and 1575, so a level
    // alone does not identify its entry.
    EXPECT_EQ(ram.fix_fee, (flat_column{200, 250, 420, 800, 950, 1500, 0, 0, 0, 1575}));
    EXPECT_EQ(ram.sotozei_sw, 0);
    EXPECT_EQ(ram.in_flag, 0);
}

} // namespace
} // namespace torumea
