#include "core/journal/journal_schema.h"

#include <algorithm>
#include <string>
#include <vector>

namespace torumea {

namespace {

// Version 1: the rows alone.
const char* const version_1 = R"sql(
CREATE TABLE entries (
    seq INTEGER PRIMARY KEY,
    written_at INTEGER NOT NULL,
    kind INTEGER NOT NULL CHECK (kind BETWEEN 0 AND 9),
    trade_date TEXT,
    settle_date TEXT,
    code TEXT NOT NULL DEFAULT '',
    name TEXT NOT NULL DEFAULT '',
    order_kind INTEGER NOT NULL DEFAULT 0,
    shares INTEGER NOT NULL DEFAULT 0,
    unit_price INTEGER NOT NULL DEFAULT 0,
    amount INTEGER NOT NULL DEFAULT 0,
    commission INTEGER NOT NULL DEFAULT 0,
    consumption_tax INTEGER NOT NULL DEFAULT 0,
    transfer_tax INTEGER NOT NULL DEFAULT 0,
    profit INTEGER NOT NULL DEFAULT 0,
    tax_sw INTEGER NOT NULL DEFAULT 0,
    cash_before INTEGER NOT NULL DEFAULT 0,
    cash_after INTEGER NOT NULL DEFAULT 0,
    total_tax_after INTEGER NOT NULL DEFAULT 0,
    ledger_text BLOB NOT NULL,
    undoes INTEGER REFERENCES entries (seq)
);
CREATE INDEX entries_undoes ON entries (undoes) WHERE undoes IS NOT NULL;
)sql";

// Version 2: the sale's position cost and splits; the securities with their facts, known
// from the rows so far under the latest name each was used with; the statement's boxes.
const char* const version_2 = R"sql(
ALTER TABLE entries ADD COLUMN position_cost INTEGER NOT NULL DEFAULT 0;
ALTER TABLE entries ADD COLUMN split_to INTEGER NOT NULL DEFAULT 0;
ALTER TABLE entries ADD COLUMN split_from INTEGER NOT NULL DEFAULT 0;
CREATE INDEX entries_code ON entries (code, seq);
CREATE INDEX entries_trade_date ON entries (trade_date);
CREATE TABLE securities (
    code TEXT PRIMARY KEY,
    name TEXT NOT NULL DEFAULT '',
    todays_price INTEGER,
    topix500 INTEGER NOT NULL DEFAULT 0
) WITHOUT ROWID;
INSERT INTO securities (code, name)
    SELECT c.code, coalesce((SELECT n.name FROM entries n
                             WHERE n.code = c.code AND n.name <> ''
                             ORDER BY n.seq DESC LIMIT 1), '')
    FROM (SELECT DISTINCT code FROM entries WHERE code <> '') c;
CREATE TABLE year_boxes (
    year INTEGER PRIMARY KEY,
    dividends INTEGER NOT NULL DEFAULT 0,
    dividend_tax INTEGER NOT NULL DEFAULT 0,
    carried_3 INTEGER NOT NULL DEFAULT 0,
    carried_2 INTEGER NOT NULL DEFAULT 0,
    carried_1 INTEGER NOT NULL DEFAULT 0
);
)sql";

// Version 3: facts about the journal itself, one value a name (core/journal/journal.h).
const char* const version_3 = R"sql(
CREATE TABLE journal_facts (
    name TEXT PRIMARY KEY,
    value INTEGER NOT NULL
) WITHOUT ROWID;
)sql";

// Accounts: the accounts table, each row's account and a transfer's destination (NULL: none),
// the kinds of the accounts wave (transfer 10, dividend 11, reversal 12) and the day today's
// price was typed. A CHECK cannot be altered, so the rows move once into a table of the wider
// kinds; its text is written out whole, so that schema_is_ours finds it exactly.
const char* const accounts_step = R"sql(
CREATE TABLE accounts (
    id INTEGER PRIMARY KEY,
    name TEXT NOT NULL DEFAULT '',
    broker TEXT NOT NULL DEFAULT '',
    kind INTEGER NOT NULL CHECK (kind BETWEEN 0 AND 6),
    dividends_in_account INTEGER NOT NULL DEFAULT 0,
    closed INTEGER NOT NULL DEFAULT 0
);
ALTER TABLE entries RENAME TO entries_before_accounts;
CREATE TABLE entries (
    seq INTEGER PRIMARY KEY,
    written_at INTEGER NOT NULL,
    kind INTEGER NOT NULL CHECK (kind BETWEEN 0 AND 12),
    trade_date TEXT,
    settle_date TEXT,
    code TEXT NOT NULL DEFAULT '',
    name TEXT NOT NULL DEFAULT '',
    order_kind INTEGER NOT NULL DEFAULT 0,
    shares INTEGER NOT NULL DEFAULT 0,
    unit_price INTEGER NOT NULL DEFAULT 0,
    amount INTEGER NOT NULL DEFAULT 0,
    commission INTEGER NOT NULL DEFAULT 0,
    consumption_tax INTEGER NOT NULL DEFAULT 0,
    transfer_tax INTEGER NOT NULL DEFAULT 0,
    profit INTEGER NOT NULL DEFAULT 0,
    tax_sw INTEGER NOT NULL DEFAULT 0,
    cash_before INTEGER NOT NULL DEFAULT 0,
    cash_after INTEGER NOT NULL DEFAULT 0,
    total_tax_after INTEGER NOT NULL DEFAULT 0,
    ledger_text BLOB NOT NULL,
    undoes INTEGER REFERENCES entries (seq),
    position_cost INTEGER NOT NULL DEFAULT 0,
    split_to INTEGER NOT NULL DEFAULT 0,
    split_from INTEGER NOT NULL DEFAULT 0,
    account INTEGER REFERENCES accounts (id),
    to_account INTEGER REFERENCES accounts (id)
);
INSERT INTO entries (seq, written_at, kind, trade_date, settle_date, code, name, order_kind,
    shares, unit_price, amount, commission, consumption_tax, transfer_tax, profit, tax_sw,
    cash_before, cash_after, total_tax_after, ledger_text, undoes, position_cost, split_to,
    split_from)
    SELECT seq, written_at, kind, trade_date, settle_date, code, name, order_kind, shares,
        unit_price, amount, commission, consumption_tax, transfer_tax, profit, tax_sw,
        cash_before, cash_after, total_tax_after, ledger_text, undoes, position_cost, split_to,
        split_from
    FROM entries_before_accounts ORDER BY seq;
DROP TABLE entries_before_accounts;
CREATE INDEX entries_undoes ON entries (undoes) WHERE undoes IS NOT NULL;
CREATE INDEX entries_code ON entries (code, seq);
CREATE INDEX entries_trade_date ON entries (trade_date);
ALTER TABLE securities ADD COLUMN todays_price_date TEXT;
)sql";

// The holdings kept as they stood before a cut date, a row a security with its pools in the
// text of core/journal/kept_holdings.h; the cut, the row they were taken at, their form and the
// accounts pooled are facts of the journal.
const char* const kept_holdings_step = R"sql(
CREATE TABLE kept_holdings (
    code TEXT PRIMARY KEY,
    name TEXT NOT NULL,
    name_seq INTEGER NOT NULL,
    pools TEXT NOT NULL
) WITHOUT ROWID;
)sql";

// The return's marks: a dividend's 住民税 withheld beside its 所得税 (transfer_tax); the
// dividends typed per year with their 住民税 apart, a one-sum figure of before split in the
// proportion of 15.315 to 5, to the yen; per year whether its return was filed (a loss carries
// only from such a year) and which withheld accounts it declared (0: the postings without one).
const char* const return_marks_step = R"sql(
ALTER TABLE entries ADD COLUMN local_tax INTEGER NOT NULL DEFAULT 0;
ALTER TABLE year_boxes ADD COLUMN dividend_local_tax INTEGER NOT NULL DEFAULT 0;
UPDATE year_boxes SET dividend_local_tax = dividend_tax - (dividend_tax * 15315 + 10157) / 20315,
                      dividend_tax = (dividend_tax * 15315 + 10157) / 20315;
CREATE TABLE year_marks (
    year INTEGER PRIMARY KEY,
    filed INTEGER NOT NULL DEFAULT 0
);
CREATE TABLE declared_accounts (
    year INTEGER NOT NULL,
    account INTEGER NOT NULL,
    PRIMARY KEY (year, account)
) WITHOUT ROWID;
)sql";

// Steps and reversals: each row names the step it belongs to (the seq of the step's first row;
// NULL: its own step, as every row before), and a reversal the row it reverses. After the
// accounts' step, which moves the rows into a table whose kinds take the reversal (12).
const char* const steps_step = R"sql(
ALTER TABLE entries ADD COLUMN step INTEGER REFERENCES entries (seq);
ALTER TABLE entries ADD COLUMN reverses INTEGER REFERENCES entries (seq);
CREATE INDEX entries_step ON entries (step) WHERE step IS NOT NULL;
CREATE INDEX entries_reverses ON entries (reverses) WHERE reverses IS NOT NULL;
)sql";

// Whether a row's ledger text is kept rebuilt (core/journal/ledger_rebuild.h): its text is then
// empty, and made from the rows before it. Older programs would read it as empty.
const char* const rebuilt_ledgers_step = R"sql(
ALTER TABLE entries ADD COLUMN ledger_rebuilt INTEGER NOT NULL DEFAULT 0;
)sql";

// The year's statement kept per year (core/journal/kept_years.h): each year's facts and sums in
// one text, its holdings at its cut a row a security and its sales' 取得費 a row a sale; the row
// they were taken at, their
// form, the first and last years and their mark are facts of the journal. The undo and reversal
// rows' indexes hold what tells the rows in effect, so that it is read from them alone.
const char* const kept_years_step = R"sql(
DROP INDEX entries_undoes;
CREATE INDEX entries_undoes ON entries (undoes, kind, step) WHERE undoes IS NOT NULL;
DROP INDEX entries_reverses;
CREATE INDEX entries_reverses ON entries (reverses, kind, step) WHERE reverses IS NOT NULL;
CREATE TABLE kept_years (
    year INTEGER PRIMARY KEY,
    facts TEXT NOT NULL
);
CREATE TABLE kept_year_holdings (
    year INTEGER NOT NULL,
    code TEXT NOT NULL,
    pools TEXT NOT NULL,
    PRIMARY KEY (year, code)
) WITHOUT ROWID;
CREATE TABLE kept_sale_costs (
    year INTEGER NOT NULL,
    seq INTEGER NOT NULL,
    cost INTEGER NOT NULL,
    PRIMARY KEY (year, seq)
) WITHOUT ROWID;
)sql";

// Step n takes version n - 1 to n; version 0 is an empty database.
const char* const steps[] = {
    version_1,          version_2,         version_3,  accounts_step,
    kept_holdings_step, return_marks_step, steps_step, rebuilt_ledgers_step,
    kept_years_step};
static_assert(std::size(steps) == journal_schema_version);

} // namespace

namespace {

// Every entry of the schema, in a fixed order, as one text.
std::string schema_of(sqlite_db& db) {
    sqlite_statement s(db, "SELECT type, name, tbl_name, coalesce(sql, '') FROM sqlite_schema "
                           "ORDER BY type, name");
    std::string all;
    while (s.step())
        for (int column = 0; column < 4; ++column) all += s.text(column) + '\x1f';
    return all;
}

} // namespace

void run_schema_steps(sqlite_db& db, std::int64_t from, std::int64_t to) {
    for (std::int64_t step = std::max<std::int64_t>(from, 0);
         step < std::min<std::int64_t>(to, journal_schema_version); ++step)
        db.execute(steps[step]);
}

bool schema_is_ours(sqlite_db& db, std::int64_t version) {
    if (version < 0 || version > journal_schema_version) return false;
    sqlite_db made(":memory:", true);
    run_schema_steps(made, 0, version);
    return schema_of(db) == schema_of(made);
}

void bring_schema_up_to_date(sqlite_db& db, std::int64_t version) {
    if (version >= journal_schema_version) return;
    sqlite_transaction transaction(db);
    run_schema_steps(db, version, journal_schema_version);
    // Fixed numbers of our own: PRAGMA takes no bound parameters.
    db.execute(("PRAGMA application_id = " + std::to_string(journal_application_id)).c_str());
    db.execute(("PRAGMA user_version = " + std::to_string(journal_schema_version)).c_str());
    transaction.commit();
}

} // namespace torumea
