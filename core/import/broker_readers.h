// One record of a known layout as an import row: each broker's columns picked by name.
#pragma once

#include "core/import/import_row.h"
#include "core/import/layout_columns.h"
#include "core/import/named_fields.h"

namespace torumea {

import_row read_record(broker_layout, std::size_t line, const named_fields&);

} // namespace torumea
