// The texts of the holdings window, its split dialog and a sale of a holding.
#pragma once

#include "core/tax/holdings.h"

#include <QString>

#include <cstdint>
#include <optional>

namespace torumea::holdings_texts {

QString caption();              // 保有銘柄
QString menu_item();            // the main window's menu item
QString column(int column);     // the view's column headers
QString column_tip(int column); // what a header means, where it needs saying; else empty
// The break-even cell's tip: it is worked out from cost_basis, the unit cost rounded up ×
// shares, which a sale takes as its 取得費; exact_cost is the 取得価額, what the buys cost, and
// exact_break_even the break-even against that, given when it is another price.
QString break_even_tip(std::int64_t cost_basis, std::int64_t exact_cost,
                       std::optional<std::int64_t> exact_break_even);
QString total();               // 合計
QString account_total();       // 小計: an account's total
QString flagged();             // what a flagged holding's cells say
QString fault(const holding&); // why a holding is flagged, with the row to look at
QString sell_button();
QString split_button();
QString none_chosen();          // the sell band's entry for a sale without a holding
QString choice(const holding&); // the sell band's entry for a holding: code, name, shares
QString band_label();           // 保有銘柄

QString bad_price(const QString& text);
QString price_not_kept(const QString& reason);
QString rows_unreadable(const QString& reason);
QString nothing_selected();
QString beyond_held(const holding&);
QString bad_count(); // a sale of a holding without a share count to sell
// A holding whose figures leave the range a sale can be worked out in.
QString beyond_range(const holding&);
// A sale in an account whose figures leave the range they can be worked out in.
QString beyond_range_of_sale();
// A sale worked out from a holding, with another code in the band.
QString other_code(const std::string& code);

// The transfer (移管) and its dialog.
QString transfer_button();
QString transfer_caption();
QString transfer_from();
QString transfer_to();
QString transfer_shares();
QString transfer_date();
QString transfer_price();      // the day's price of shares leaving a NISA account
QString transfer_price_note(); // what that price is for
QString bad_transfer_shares(const holding&);
QString bad_transfer_price();
QString transfer_beyond_held(std::int64_t held); // more than the account holds, then or later
QString transfer_gone_wrong();
QString transfer_not_taken(); // an account that takes no transfer
QString no_account_to_transfer_to();
// An old NISA holding past its period (its last year given): the note in its row, its tip, and
// the transfer dialog's note on the move at the period's end.
QString period_ended();
QString period_ended_tip(int last_year);
QString old_nisa_end_note(int last_year);

// The split dialog.
QString split_caption();
QString split_date();
QString split_ratio();  // the label before "from → to"
QString split_shares(); // 株
QString bad_ratio();
QString fraction_cash(); // 端数株式処分代金
QString fraction_cash_tip();
// What the split leaves: the whole shares kept, and the fraction's 取得費 when there is one.
QString split_leaves(std::int64_t kept, std::int64_t fraction_cost, bool fraction);
QString bad_fraction_cash();
QString fraction_cash_without_fraction();

} // namespace torumea::holdings_texts
