// The journal's tables and how each older version of them becomes the next.
#pragma once

#include "core/journal/sqlite_db.h"

#include <cstdint>

namespace torumea {

// PRAGMA application_id of every k_journal.db: "TrmJ".
inline constexpr std::int64_t journal_application_id = 0x54726d4a;

// The version this program writes.
inline constexpr int journal_schema_version = 9;

// Creates the tables in an empty database, or migrates them from `version`, one step per
// version, and sets the application id and user_version; all in one transaction.
void bring_schema_up_to_date(sqlite_db&, std::int64_t version);

// The steps alone from version `from` to `to`, without the application id or user_version:
// an older journal as it was, for the migration tests.
void run_schema_steps(sqlite_db&, std::int64_t from, std::int64_t to);

// Whether the database holds exactly the tables and indexes our steps up to `version` make,
// and nothing else: no trigger, no view, no table or index of anyone else's.
bool schema_is_ours(sqlite_db&, std::int64_t version);

} // namespace torumea
