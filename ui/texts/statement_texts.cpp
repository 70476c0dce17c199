/*
 * Turns a finished year_report into the captions, tables and sentences of the yearly statement.
 * statement_document is the centre: it collects the rows built by carry_rows, account_rows and
 * security_rows, the advice and the labelled sums into blocks in reading order. statement_lines
 * and statement_csv_lines each build that document anew and filter it, so a line added there
 * reaches both. Nearly all figures are taken from the report as they stand; only a few sums and
 * differences are worked out here. A line with an empty figure is a heading or a sentence, and the
 * filters depend on that.
 */
#include "ui/texts/statement_texts.h"

#include "ui/texts/journal_texts.h"

namespace torumea {

QString statement_caption() {
    return QStringLiteral("年間損益");
}

QString statement_title(int year) {
    return QStringLiteral("%1年分 上場株式等の譲渡所得等の計算明細").arg(year);
}

QString outside_incomes_text() {
    return QStringLiteral(
        "給与・年金・事業などほかの所得と、その税額はこの計算に含まれていません。");
}

// The two words explained here are the ones security_rows hands to add_group, so they have to
// change together.
QString treatment_legend() {
    return QStringLiteral("区分　源泉：源泉徴収ありの口座で売却　申告：確定申告で納める売却");
}

namespace {

// The empty figure marks a line without an amount; the two flags are heading, then total.
statement_line heading(const QString& text) {
    return {text, {}, true, false};
}

statement_line line(const QString& label, std::int64_t yen, bool total = false) {
    return {label, wide_amount_text(yen), false, total};
}

} // namespace

QStringList carry_headers() {
    return {QStringLiteral("損失の年分"), QStringLiteral("繰り越された額"),
            QStringLiteral("本年に差し引く"), QStringLiteral("翌年へ繰り越す")};
}

// Each loss is one year older when it carries on, so the last column reads the field one step
// further back. For a 2025 report the 前年 row is labelled 2024年分, and what remains of it stands in
// out.two_years_ago, because that is its age as seen from 2026. This year's loss likewise becomes
// out.last_year.
std::vector<QStringList> carry_rows(const year_report& r) {
    const carried_losses& in = r.inputs.carried_in;
    const carried_losses& used = r.statement.used;
    const carried_losses& out = r.statement.carried_out;
    // The literals are narrow strings holding UTF-8, hence fromUtf8. With r.year 2025, years_back
    // 3 gives 3年前（2022年分）.
    const auto year_label = [&](const char* ago, int years_back) {
        return QStringLiteral("%1（%2年分）").arg(QString::fromUtf8(ago)).arg(r.year - years_back);
    };
    // The loss of three years ago lapses: nothing of it carries on.
    return {
        {year_label("3年前", 3), wide_amount_text(in.three_years_ago),
         wide_amount_text(used.three_years_ago), wide_amount_text(0)},
        {year_label("2年前", 2), wide_amount_text(in.two_years_ago),
         wide_amount_text(used.two_years_ago), wide_amount_text(out.three_years_ago)},
        {year_label("前年", 1), wide_amount_text(in.last_year), wide_amount_text(used.last_year),
         wide_amount_text(out.two_years_ago)},
        // This year's own loss: what the dividends took of it, and the rest.
        {year_label("本年", 0), wide_amount_text(r.offsets.loss),
         wide_amount_text(r.offsets.loss_against_dividends), wide_amount_text(out.last_year)},
    };
}

QStringList security_headers() {
    return {QStringLiteral("区分"),       QStringLiteral("コード"),   QStringLiteral("銘柄名"),
            QStringLiteral("株数"),       QStringLiteral("収入金額"), QStringLiteral("取得費"),
            QStringLiteral("委託手数料"), QStringLiteral("差引金額")};
}

namespace {

// The eight cells follow the order of security_headers: three texts, then five figures.
// securities_table counts on that split when it passes 3 as text_columns.
QStringList cells_of(const QString& treatment, const QString& code, const QString& name,
                     const sale_totals& t) {
    return {treatment,
            code,
            name,
            wide_amount_text(t.shares),
            wide_amount_text(t.proceeds),
            wide_amount_text(t.cost),
            wide_amount_text(t.fees),
            wide_amount_text(t.net)};
}

void add_group(std::vector<security_row>& rows, const sale_group& group, const QString& treatment) {
    // A group without sales adds nothing, not even a subtotal of zero.
    if (group.securities.empty()) return;
    for (const security_totals& s : group.securities) {
        // The placeholder appears only when both name and code are missing; a security with a code
        // but no name keeps an empty name cell beside its code.
        const QString name = s.name.empty() && s.code.empty() ? QStringLiteral("（銘柄なし）")
                                                              : QString::fromStdString(s.name);
        rows.push_back({cells_of(treatment, QString::fromStdString(s.code), name, s.totals)});
    }
    // The subtotal comes ready from the group and is not added up from the rows above.
    rows.push_back({cells_of(treatment, {}, QStringLiteral("小計"), group.total), true});
}

} // namespace

// The year's total is appended unconditionally, so the result is never empty. Two withheld
// securities and no others give four rows: the two, their subtotal and the total.
std::vector<security_row> security_rows(const year_sales& sales) {
    std::vector<security_row> rows;
    add_group(rows, sales.withheld, QStringLiteral("源泉"));
    add_group(rows, sales.own_return, QStringLiteral("申告"));
    rows.push_back({cells_of({}, {}, QStringLiteral("合計"), sales.total), true});
    return rows;
}

namespace {

statement_table table_of(const QStringList& headers, const std::vector<QStringList>& rows,
                         int text_columns, std::vector<int> widths, std::vector<bool> totals = {}) {
    // Gives every row exactly one flag. Callers without total rows leave the vector empty, and the
    // resize fills it with false.
    totals.resize(rows.size(), false);
    return {headers, rows, std::move(totals), text_columns, std::move(widths)};
}

statement_table securities_table(const year_sales& sales) {
    std::vector<QStringList> rows;
    std::vector<bool> totals;
    // Splits each row into cells and flag. Both vectors grow in the same pass, so an index means
    // the same row in each.
    for (const security_row& row : security_rows(sales)) {
        rows.push_back(row.cells);
        totals.push_back(row.total);
    }
    return table_of(security_headers(), rows, 3, {8, 8, 26, 9, 16, 16, 14, 16}, totals);
}

} // namespace

// The order of the tests matters: dividends received elsewhere get their fixed caption whatever
// the id, and a non-zero id shows the account's own name. Only id 0 falls through to a caption
// chosen by kind, where any kind not listed reads as NISA.
QString account_caption(const statement_account& a) {
    if (a.elsewhere) return QStringLiteral("ほかで受取の配当");
    if (a.id != 0) return QString::fromStdString(a.name);
    switch (a.account.kind) {
    case account_kind::specified_withheld:
        return QStringLiteral("源泉徴収あり");
    case account_kind::specified:
    case account_kind::general:
        return QStringLiteral("確定申告");
    default:
        return QStringLiteral("NISA");
    }
}

// The declared flag is consulted only for withheld accounts. NISA is answered first, and every
// other kind reads 申告 whatever the flag says.
QString treatment_caption(const statement_account& a) {
    if (is_nisa(a.account.kind)) return QStringLiteral("非課税");
    if (a.account.kind != account_kind::specified_withheld) return QStringLiteral("申告");
    return a.account.declared ? QStringLiteral("申告する") : QStringLiteral("申告不要");
}

QStringList declare_choices() {
    return {QStringLiteral("申告不要"), QStringLiteral("申告する")};
}

QString declare_caption() {
    return QStringLiteral("確定申告");
}

QString filed_caption() {
    return QStringLiteral("この年の損失を確定申告した（翌年以降に繰り越す）");
}

QString not_carried_text(int year) {
    // Takes the statement's own year and names the one before: 2025 yields 2024年分.
    return QStringLiteral("%1年分は確定申告した印がなく、損失は繰り越されません").arg(year - 1);
}

// Gives one sentence group per advice entry, then a closing caveat. Each entry's account is an
// index into r.accounts and is used unchecked, so it must be in range.
QStringList advice_texts(const year_report& r) {
    QStringList texts;
    for (const declare_advice& a : r.advice) {
        const QString name = account_caption(r.accounts[a.account]);
        // The sentence describes the opposite of the present choice: an account now declared is
        // told what happens if it is not.
        const QString action =
            a.declared ? QStringLiteral("申告しないと") : QStringLiteral("申告すると");
        QString text;
        // The wording carries the direction, so the amount is shown without a sign: a tax_change
        // of -12300 reads as 12300 yen less.
        if (a.tax_change < 0)
            text = QStringLiteral("「%1」を%2、税額が %3 円少なくなります。")
                       .arg(name, action, wide_amount_text(-a.tax_change));
        else if (a.tax_change > 0)
            text = QStringLiteral("「%1」を%2、税額が %3 円多くなります。")
                       .arg(name, action, wide_amount_text(a.tax_change));
        else
            text = QStringLiteral("「%1」を%2も、この年の税額は変わりません。").arg(name, action);
        // The effect on carried losses is independent of the tax and joins the same text; a change
        // of zero adds nothing.
        if (a.carry_change > 0)
            text += QStringLiteral("翌年以降に繰り越せる損失が %1 円増えます。")
                        .arg(wide_amount_text(a.carry_change));
        else if (a.carry_change < 0)
            text += QStringLiteral("翌年以降に繰り越せる損失が %1 円減ります。")
                        .arg(wide_amount_text(-a.carry_change));
        texts << text;
    }
    // Has to run before the caveat is appended, since after that the list is never empty.
    if (texts.isEmpty())
        texts << QStringLiteral("源泉徴収ありの口座の売却や配当はこの年にありません。");
    texts << QStringLiteral(
        "給与などほかの所得と所得控除は含みません。申告すると合計所得金額が増え、"
        "扶養や保険料などに響くことがあります。");
    return texts;
}

QStringList account_headers() {
    return {QStringLiteral("口座"),   QStringLiteral("区分"),   QStringLiteral("収入金額"),
            QStringLiteral("取得費"), QStringLiteral("手数料"), QStringLiteral("差引金額"),
            QStringLiteral("配当等"), QStringLiteral("所得税"), QStringLiteral("住民税")};
}

// Produces one row per account with nine cells in the order of account_headers.
std::vector<QStringList> account_rows(const year_report& r) {
    std::vector<QStringList> rows;
    // The two lists are paired by position, entry i of each being the same account. The loop ends
    // with the shorter one, so neither is read past its end.
    for (std::size_t i = 0; i < r.accounts.size() && i < r.result.accounts.size(); ++i) {
        const account_year& y = r.result.accounts[i];
        std::int64_t dividends = 0;
        // Dividends are summed here from their gross amounts, before any tax.
        for (const return_dividend& d : r.accounts[i].account.dividends) dividends += d.gross;
        rows.push_back({account_caption(r.accounts[i]), treatment_caption(r.accounts[i]),
                        wide_amount_text(y.proceeds), wide_amount_text(y.cost),
                        wide_amount_text(y.fees), wide_amount_text(y.net),
                        wide_amount_text(dividends), wide_amount_text(y.withheld_national),
                        wide_amount_text(y.withheld_local)});
    }
    return rows;
}

std::vector<statement_block> statement_document(const year_report& r) {
    const year_statement& s = r.statement;
    const offset_lines& o = r.offsets;
    const tax_return& t = r.result;
    // Dividing first loses nothing because the amounts are multiples of 1,000: 1,234,000 / 100 *
    // 15 is 185,100. The surtax line below is national_tax less this sum, so the two lines always
    // add up to the tax shown under them.
    const std::int64_t income_tax =
        t.taxable_gain / 100 * 15 + t.taxable_dividends / 100 * 15; // multiples of 1,000
    std::vector<statement_line> carry_lines{
        line(QStringLiteral("繰越控除　譲渡所得等から"), o.carried_against_gain),
        line(QStringLiteral("繰越控除　配当等から"), o.carried_against_dividends),
        line(QStringLiteral("繰越控除後の譲渡所得等の金額"), o.gain_after),
        line(QStringLiteral("繰越控除後の配当所得等の金額"), o.dividends_after)};
    // The note has an empty figure, so statement_lines drops it while the CSV keeps it as a
    // sentence.
    if (!r.carried_from_filed) carry_lines.push_back({not_carried_text(r.year), {}, false, false});
    std::vector<statement_line> advice;
    for (const QString& text : advice_texts(r)) advice.push_back({text, {}, false, false});
    // Each block is a heading, a table and lines, with {} for a part it lacks. The sign of a
    // balance chooses the label: -5,000 appears as 5,000 under the refund wording, while zero
    // counts as payable. In the last block the difference is journal less broker, so a positive
    // figure means the journal recorded more tax withheld.
    return {
        {QStringLiteral("計算明細書（上場株式等、申告する口座）"),
         {},
         {line(QStringLiteral("譲渡による収入金額"), s.proceeds),
          line(QStringLiteral("取得費（取得価額）"), s.cost),
          line(QStringLiteral("譲渡のための委託手数料"), s.fees),
          line(QStringLiteral("差引金額"), s.net, true)}},
        {QStringLiteral("口座ごとの年間取引（年間取引報告書）"),
         table_of(account_headers(), account_rows(r), 2, {24, 8, 11, 11, 8, 10, 8, 10, 10}),
         {}},
        {QStringLiteral("譲渡の内容（銘柄ごと）"), securities_table(r.sales), {}},
        {QStringLiteral("付表　損益通算"),
         {},
         {line(QStringLiteral("上場株式等の配当等（申告分離課税）"), r.inputs.dividends),
          line(QStringLiteral("本年の譲渡損失の金額"), o.loss),
          line(QStringLiteral("譲渡損失を配当等から差し引く額"), o.loss_against_dividends)}},
        {QStringLiteral("付表　繰越控除"),
         table_of(carry_headers(), carry_rows(r), 1, {34, 22, 22, 22}), carry_lines},
        {QStringLiteral("所得税（確定申告書）"),
         {},
         {line(QStringLiteral("課税される譲渡所得等の金額（千円未満切捨て）"), t.taxable_gain,
               true),
          line(QStringLiteral("課税される配当所得等の金額（千円未満切捨て）"), t.taxable_dividends,
               true),
          line(QStringLiteral("所得税（15%）"), income_tax),
          line(QStringLiteral("復興特別所得税（所得税の2.1%）"), t.national_tax - income_tax),
          line(QStringLiteral("所得税及び復興特別所得税"), t.national_tax),
          line(QStringLiteral("源泉徴収税額（所得税及び復興特別所得税）"), t.national_withheld),
          t.national_balance >= 0
              ? line(QStringLiteral("納付する税額（百円未満切捨て）"), t.national_balance, true)
              : line(QStringLiteral("還付される税額"), -t.national_balance, true)}},
        {QStringLiteral("住民税（見込み、市区町村が計算）"),
         {},
         {line(QStringLiteral("住民税（3%と2%、各百円未満切捨て）"), t.local_tax),
          line(QStringLiteral("源泉徴収された住民税（配当割・株式等譲渡所得割）"),
               t.local_withheld),
          t.local_balance >= 0
              ? line(QStringLiteral("住民税で納める見込み"), t.local_balance, true)
              : line(QStringLiteral("住民税で還付・充当される見込み"), -t.local_balance, true)}},
        {QStringLiteral("申告するかどうか"), {}, advice},
        {QStringLiteral("取引履歴との照合（源泉徴収ありの売却）"),
         {},
         {line(QStringLiteral("源泉徴収税額　譲渡（証券会社の計算）"), r.sales.broker_withheld),
          line(QStringLiteral("取引履歴の譲渡税（その時の税率）"), r.sales.journal_withheld),
          line(QStringLiteral("証券会社の計算との差額"),
               r.sales.journal_withheld - r.sales.broker_withheld)}},
    };
}

std::vector<statement_line> statement_lines(const year_report& r) {
    std::vector<statement_line> lines;
    for (const statement_block& block : statement_document(r)) {
        // Sentences without a figure (the advice, a note) are the window's labels'.
        std::vector<statement_line> figures;
        // The lines are gathered first because the heading must precede them but is wanted only if
        // at least one remains.
        for (const statement_line& l : block.lines)
            if (!l.figure.isEmpty()) figures.push_back(l);
        // Leaves out blocks that hold only a table or only sentences, which would otherwise show a
        // bare heading.
        if (figures.empty()) continue;
        lines.push_back(heading(block.heading));
        lines.insert(lines.end(), figures.begin(), figures.end());
    }
    return lines;
}

namespace {

// Quotes a field only if it contains a comma or a quotation mark, and doubles the marks inside:
// a"b becomes "a""b". The text is taken by value because replace alters it in place.
QString csv_field(QString text) {
    if (!text.contains(QLatin1Char(',')) && !text.contains(QLatin1Char('"'))) return text;
    return QLatin1Char('"') + text.replace(QStringLiteral("\""), QStringLiteral("\"\"")) +
           QLatin1Char('"');
}

} // namespace

QString statement_csv_lines(const year_report& r) {
    const QString end = QStringLiteral("\r\n");
    // The leading line end makes the blank line that separates this part from what precedes it.
    QString csv = end + QStringLiteral("項目,金額") + end;
    for (const statement_block& block : statement_document(r)) {
        // Tables are not written here, so a block with nothing else is skipped; one with both
        // contributes its lines alone.
        if (block.lines.empty()) continue;
        csv += csv_field(block.heading) + QLatin1Char(',') + end;
        // Grouping commas are stripped from a copy of the figure, so 1,234 becomes 1234 and needs
        // no quoting. A sentence ends in a bare comma, which keeps two columns on every line.
        for (const statement_line& l : block.lines)
            csv += csv_field(l.label) + QLatin1Char(',') +
                   QString(l.figure).remove(QLatin1Char(',')) + end;
    }
    return csv;
}

// The loss captions run from the oldest year to the newest: for 2025 they name 2022, 2023 and
// 2024.
QStringList box_captions(int year) {
    return {QStringLiteral("ほかで受け取った配当等"),
            QStringLiteral("その源泉徴収税額（所得税）"),
            QStringLiteral("その源泉徴収税額（住民税）"),
            QStringLiteral("繰越損失 3年前（%1年分）").arg(year - 3),
            QStringLiteral("繰越損失 2年前（%1年分）").arg(year - 2),
            QStringLiteral("繰越損失 前年（%1年分）").arg(year - 1)};
}

QString chart_bars_caption() {
    return QStringLiteral("月ごとの差引金額");
}

QString chart_line_caption() {
    return QStringLiteral("累計");
}

QString month_caption(int month) {
    return QStringLiteral("%1月").arg(month);
}

} // namespace torumea
