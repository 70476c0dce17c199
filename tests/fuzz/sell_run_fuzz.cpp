// run_sell under any settings and on any texts: it gives its figures or stops at a calc_error,
// shows its groups in order, records pending values exactly when every group is shown, and the
// figures it shows add up and can be shown; the consumption tax factor is its plain form.
//
// Input layout, native byte order, every field taken whole from the front (a field the input
// is too short for keeps its default):
//   fee_sw, mini_sw, sotozei_sw, tax_sw: one byte each
//   order kinds: one byte, bit 0 the buy's limit order, bit 1 the sale's
//   nari_ritu, sasi_ritu, more_ritu: four-byte floats, any bits (NaN and infinities too)
//   nari_mini, sasi_mini, nari_max, sasi_max, tax_p: four-byte amounts
//   fix_level[0..9], then fix_fee[0..9]: four-byte amounts
// then the texts money, buy_money, sell_money, buy_num, separated by '\n'; after the last text's
// '\n' today's rates: one byte (bit 0 sets the transfer tax rate, bit 1 the consumption tax
// rate), a four-byte amount in thousandths of a per cent, a four-byte float in per cent.
#include "core/numbers/number_text.h"
#include "core/numbers/numbers.h"
#include "core/tax/calculate.h"
#include "core/trades/trade_runs.h"
#include "tests/fuzz/fuzz_check.h"
#include "tests/plain_calculate.h"

#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace torumea {
namespace {

using fuzz::check;

class input_reader {
public:
    explicit input_reader(std::string_view bytes) : rest_(bytes) {}

    template <class Field> void take(Field& field) {
        if (rest_.size() < sizeof field) {
            rest_ = {};
            return;
        }
        std::memcpy(&field, rest_.data(), sizeof field);
        rest_.remove_prefix(sizeof field);
    }

    std::string_view next_text() {
        const std::size_t end = rest_.find('\n');
        const std::string_view text = rest_.substr(0, end);
        rest_.remove_prefix(end == std::string_view::npos ? rest_.size() : end + 1);
        return text;
    }

private:
    std::string_view rest_;
};

void run(std::string_view bytes) {
    input_reader input(bytes);
    global_ram ram = default_ram();
    std::uint8_t order_kinds = 0;
    input.take(ram.fee_sw);
    input.take(ram.mini_sw);
    input.take(ram.sotozei_sw);
    input.take(ram.tax_sw);
    input.take(order_kinds);
    input.take(ram.nari_ritu);
    input.take(ram.sasi_ritu);
    input.take(ram.more_ritu);
    input.take(ram.nari_mini);
    input.take(ram.sasi_mini);
    input.take(ram.nari_max);
    input.take(ram.sasi_max);
    input.take(ram.tax_p);
    for (auto& level : ram.fix_level) input.take(level);
    for (auto& fee : ram.fix_fee) input.take(fee);
    const std::string_view money = input.next_text();
    const std::string_view buy_money = input.next_text();
    const std::string_view sell_money = input.next_text();
    const std::string_view buy_num = input.next_text();
    std::uint8_t rates = 0;
    std::int32_t milli = 0;
    float ritu = 0.0f;
    input.take(rates);
    input.take(milli);
    input.take(ritu);
    if (rates & 1) ram.tax_p_milli = milli;
    if (rates & 2) ram.sotozei_ritu = ritu;

    check(std::bit_cast<std::uint64_t>(consumption_tax_factor_of(ram)) ==
              std::bit_cast<std::uint64_t>(plain::consumption_tax_factor_of(ram)),
          "the consumption tax factor is its plain form");

    const order_kind buy_kind = order_kind_of(order_kinds & 1);
    const order_kind sell_kind = order_kind_of(order_kinds & 2);
    const sell_run run = run_sell(ram, money, buy_money, sell_money, buy_num, buy_kind, sell_kind);

    // 5 % set by hand is the 66-line layout's own rate.
    if (ram.sotozei_ritu == 5.0f) {
        global_ram layout = ram;
        layout.sotozei_ritu.reset();
        const sell_run same =
            run_sell(layout, money, buy_money, sell_money, buy_num, buy_kind, sell_kind);
        check(same.sell.has_value() == run.sell.has_value() &&
                  (!run.sell || same.sell->proceeds == run.sell->proceeds) &&
                  (!run.buy || same.buy->break_even == run.buy->break_even),
              "a consumption tax rate of 5 gives the layout's figures");
    }

    check(!run.sell || run.buy, "the sale is shown after the buy");
    check(!run.cash || run.sell, "the balance is shown after the sale");
    check(run.pending.has_value() == (run.buy && run.sell && run.cash),
          "pending values exactly when every group is shown");

    // Checked in 64 bits, so that a sum the run got wrong cannot wrap into a match.
    if (run.buy) {
        const buy_figures& b = *run.buy;
        for (std::int32_t figure :
             {b.total, b.amount, b.commission, b.consumption_tax, b.break_even})
            check(text_to_long(format_amount(figure)) == figure, "a buy figure is shown");
        check(std::int64_t{b.amount} + b.commission + b.consumption_tax == b.total,
              "the buy's total adds up");
    }
    if (run.sell) {
        const sell_figures& s = *run.sell;
        check(std::isfinite(s.ratio), "the ratio is a number");
        check(format_ratio(s.ratio).ends_with(" %"), "the ratio is shown");
        const std::int64_t withheld = ram.tax_sw == 0 ? s.transfer_tax : 0;
        check(std::int64_t{s.proceeds} + s.commission + s.consumption_tax + withheld == s.amount,
              "the sale's proceeds add up");
        check(std::int64_t{s.proceeds} - run.buy->total == s.profit, "the profit adds up");
    }
    if (run.pending) {
        check(run.pending->trade_tax == run.sell->transfer_tax, "pending tax is the one shown");
        check(run.pending->trade_profit == run.sell->profit, "pending profit is the one shown");
        check(run.pending->new_cash == run.cash->after, "pending balance is the one shown");
        check(std::int64_t{run.cash->before} + run.sell->proceeds == run.cash->after,
              "the balance adds up");
    }
}

} // namespace
} // namespace torumea

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    torumea::run({reinterpret_cast<const char*>(data), size});
    return 0;
}
