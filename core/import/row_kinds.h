// What a trade-history row is, told by the words of its kind columns (取引, 商品, 信用区分, …):
// a buy or a sale of listed shares, or something the import skips.
#pragma once

#include "core/import/import_row.h"

#include <string_view>

namespace torumea {

struct row_kind {
    row_reason skipped = row_reason::none; // none: a buy or a sale of shares
    import_side side = import_side::buy;
};

// `words` is the row's kind columns joined; the security's name is never among them, so a name
// such as 東京債券 tells nothing.
row_kind kind_of_row(std::string_view words);

} // namespace torumea
