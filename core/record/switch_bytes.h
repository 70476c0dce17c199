// How the switch bytes of the ledger and the journal read, without the record: the order kind,
// typed, with its two stored forms, and the transfer tax switch.
#pragma once

#include <cstdint>

namespace torumea {

// The order kind, typed; the calculation's flag is its byte, any nonzero flag a limit order.
enum class order_kind : std::uint8_t { market = 0, limit = 255 };

constexpr std::uint8_t market_order = static_cast<std::uint8_t>(order_kind::market);
constexpr std::uint8_t limit_order = static_cast<std::uint8_t>(order_kind::limit);

constexpr std::uint8_t order_flag(order_kind kind) {
    return static_cast<std::uint8_t>(kind);
}
constexpr order_kind order_kind_of(std::uint8_t flag) {
    return flag != 0 ? order_kind::limit : order_kind::market;
}

// The journal keeps the order kind as 0 (market) and 1 (limit); any nonzero byte reads as a
// limit order, as the ledger's flag does.
constexpr std::uint8_t journal_order_byte(order_kind kind) {
    return kind == order_kind::limit ? 1 : 0;
}
constexpr order_kind order_kind_of_journal(std::uint8_t stored) {
    return order_kind_of(stored);
}

// tax_sw: only 0 withholds the transfer tax from the proceeds; any other value is the own
// tax return, where sales accumulate their profit.
constexpr bool transfer_tax_withheld(std::uint8_t tax_sw) {
    return tax_sw == 0;
}

} // namespace torumea
