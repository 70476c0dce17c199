// The year's statement in words: its lines in the order of the return's schedule (計算明細書)
// and its attachment (付表), the carried losses as the attachment lays them out, and the sales
// per security. The window, the PDF and the printout all show these.
#pragma once

#include "core/tax/year_report.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

namespace torumea {

QString statement_caption();
QString statement_title(int year); // "2025年分 上場株式等の譲渡所得等の計算明細"
// The one line saying what the statement does not cover.
QString outside_incomes_text();
// The legend of the treatment column.
QString treatment_legend();

// A line of label and figure; a heading has no figure.
struct statement_line {
    QString label, figure;
    bool heading = false;
    bool total = false; // drawn in bold
};

// A table in the statement: its headers, rows and which rows are totals; the first
// text_columns hold texts, the rest figures; widths are each column's part of the line on paper.
struct statement_table {
    QStringList headers;
    std::vector<QStringList> rows;
    std::vector<bool> totals;
    int text_columns = 1;
    std::vector<int> widths;
};

// One part of the statement: a heading, then a table, then lines (either may be empty).
struct statement_block {
    QString heading;
    statement_table table;
    std::vector<statement_line> lines;
};

// The whole statement as the paper shows it, in the order of the schedule and its attachment:
// the sums, the sales per security, the offset, the carried losses, the tax and the check
// against the journal.
std::vector<statement_block> statement_document(const year_report&);

// The lines of the document with a figure, without its tables, each block's heading as a
// heading line: what the window lists beside its tables (the rest it shows as labels).
std::vector<statement_line> statement_lines(const year_report&);

// The document's lines for the CSV after the sales: a blank line, a header, then each block's
// heading and its lines (label, figure as a plain integer, empty for a sentence), CR LF.
QString statement_csv_lines(const year_report&);

// The carried losses: 3年前, 2年前, 前年 and this year, each with its year, what was carried in,
// what this year used and what carries on.
QStringList carry_headers();
std::vector<QStringList> carry_rows(const year_report&);

// The sales per security: each withheld security, their subtotal, each security for the own
// return, their subtotal, and the year's total.
QStringList security_headers();
struct security_row {
    QStringList cells;
    bool total = false;
};
std::vector<security_row> security_rows(const year_sales&);

// The accounts of the year as their brokers report them (年間取引報告書), with each one's place
// in the return: 申告する, 申告不要, 申告 (always declared) or 非課税 (NISA).
QString account_caption(const statement_account&);
QString treatment_caption(const statement_account&);
QStringList account_headers();
std::vector<QStringList> account_rows(const year_report&);

// The declare switch of a withheld account: 申告不要 (0, the default) or 申告する (1).
QStringList declare_choices();
QString declare_caption(); // the frame of the switches, the mark and the advice
QString filed_caption();   // the year's mark
// Said when the year before was not marked filed: nothing carries in.
QString not_carried_text(int year);
// Whether declaring each withheld account would lower the tax and by how much, and what the
// statement leaves out.
QStringList advice_texts(const year_report&);

// The captions of the boxes typed per year, in the order l_dividends, l_dividend_tax,
// l_dividend_local_tax, l_carried_3, l_carried_2, l_carried_1.
QStringList box_captions(int year);

// The chart's texts.
QString chart_bars_caption();
QString chart_line_caption();
QString month_caption(int month); // 1 … 12

} // namespace torumea
