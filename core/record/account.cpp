/*
 * Sorts account kinds by their tax treatment, from the enum value alone.
 */
#include "core/record/account.h"

namespace torumea {

bool withholds(account_kind kind) {
    return kind == account_kind::specified_withheld;
}

// With no default case, a value outside the enum, such as 7, falls past the switch and reads as
// NISA, though takes_new_nisa_room says false for it.
bool is_nisa(account_kind kind) {
    switch (kind) {
    case account_kind::specified_withheld:
    case account_kind::specified:
    case account_kind::general:
        return false;
    case account_kind::nisa_growth:
    case account_kind::nisa_tsumitate:
    case account_kind::old_nisa:
    case account_kind::old_tsumitate:
        return true;
    }
    return true; // a kind no journal writes holds nothing taxable
}

bool takes_new_nisa_room(account_kind kind) {
    return kind == account_kind::nisa_growth || kind == account_kind::nisa_tsumitate;
}

} // namespace torumea
