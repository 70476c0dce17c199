/*
 * Works a settings change out on a copy of the record, then compares the copy with the record
 * passed in and hands it to the posting callback only when something differs. The outcome's record
 * is the copy after a successful post and the record passed in otherwise.
 */
#include "core/trades/settings_change.h"

#include "core/trades/posting.h"

namespace torumea {

settings_applied apply_settings(const global_ram& now, const settings_change& change) {
    settings_applied applied{now, std::nullopt};
    for (const option_pick& pick : change.options) applied.after.*pick.field = pick.value;
    texts_stored stored{};
    if (change.fee) stored = store_fee_texts(applied.after, *change.fee);
    if (stored.all_stored() && change.tax) stored = store_tax_texts(applied.after, *change.tax);
    // The copy may already hold options or fee texts by now, so a refusal goes back to now as a
    // whole.
    if (!stored.all_stored()) applied = {now, stored.refused};
    return applied;
}

settings_outcome post_settings(const global_ram& now, const settings_change& change,
                               const record_post& post) {
    using result = settings_outcome::result;
    const settings_applied applied = apply_settings(now, change);
    if (applied.refused) return {result::box_refused, applied.refused, now};
    if (applied.after == now) return {result::unchanged, std::nullopt, now};
    if (!post(applied.after, change_of(journal_kind::settings)))
        return {result::refused, std::nullopt, now};
    return {result::posted, std::nullopt, applied.after};
}

} // namespace torumea
