// An account the user trades in: its broker, its kind and what the kind means for tax. A
// posting names one account by its id, or none (0), which keeps every figure as before accounts.
#pragma once

#include <cstdint>
#include <string>

namespace torumea {

// Stored as these numbers; never renumber one.
enum class account_kind : std::uint8_t {
    specified_withheld, // 特定口座（源泉徴収あり）
    specified,          // 特定口座（源泉徴収なし）
    general,            // 一般口座
    nisa_growth,        // NISA 成長投資枠
    nisa_tsumitate,     // NISA つみたて投資枠
    old_nisa,           // 旧NISA（一般NISA）
    old_tsumitate       // 旧つみたてNISA
};
inline constexpr int account_kind_count = 7;

struct account {
    std::int64_t id = 0; // 1, 2, … as the journal gives them; 0 is "no account"
    std::string name;    // the user's ("SBI証券 特定")
    std::string broker;  // "SBI証券"
    account_kind kind = account_kind::specified_withheld;
    bool dividends_in_account = false; // 配当受入; a withheld account only
    bool closed = false;               // closed accounts take no postings; never deleted once used
};

// The broker withholds the transfer tax (specified_withheld).
bool withholds(account_kind);
// The four NISA kinds: their sales are untaxed.
bool is_nisa(account_kind);
// The kinds of the NISA from 2024, which take room when bought into (nisa_growth, nisa_tsumitate).
bool takes_new_nisa_room(account_kind);

} // namespace torumea
