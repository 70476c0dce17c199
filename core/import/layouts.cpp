/*
 * Holds one table of the brokers' files that can be read, pairing each layout with its broker, its
 * kind of file and a view of its header's names. The table can be walked whole or indexed by the
 * enumeration's value, which relies on the order checked below.
 */
#include "core/import/layout_columns.h"

namespace torumea {

namespace {

constexpr std::array<layout_info, 5> all_layouts{{
    {broker_layout::sbi_trades, "SBI証券", "約定履歴照会", sbi::header},
    {broker_layout::rakuten_trades, "楽天証券", "取引履歴", rakuten::header},
    {broker_layout::monex_trades, "マネックス証券", "取引履歴", monex::header},
    {broker_layout::smbc_trades, "SMBC日興証券", "取引履歴", smbc::header},
    {broker_layout::rakuten_dividends, "楽天証券", "配当金・分配金", rakuten_dividends::header},
}};

constexpr bool in_enumeration_order() {
    for (std::size_t i = 0; i < all_layouts.size(); ++i)
        if (static_cast<std::size_t>(all_layouts[i].layout) != i) return false;
    return true;
}
static_assert(in_enumeration_order());

} // namespace

std::span<const layout_info> broker_layouts() {
    return all_layouts;
}

const layout_info& layout_info_of(broker_layout layout) {
    // Refers into a static table, so the reference stays good for the whole run.
    return all_layouts.at(static_cast<std::size_t>(layout));
}

} // namespace torumea
