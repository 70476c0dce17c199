// The year's sales as a spreadsheet reads them: UTF-8 with a byte order mark, CR LF line ends,
// a Japanese header line and plain integers, one sale a line in settlement order.
#pragma once

#include "core/tax/year_report.h"

#include <string>

namespace torumea {

std::string sales_csv(const year_sales&);

} // namespace torumea
