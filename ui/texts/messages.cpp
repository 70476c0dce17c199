/*
 * Words the program's notices, questions and button captions for start-up, saving, closing and the
 * yearly statement. The functions return finished texts and keep no state; showing them and acting
 * on the answer is left to the caller. Failures are built from parts: failure_text joins the
 * failed step, the path and the system's reason, and its result can serve as the reason inside
 * longer notices such as save_failed_text. The notices for an unreadable or damaged ledger end
 * with kept_text, which tells what became of the file as found. one_line takes the line breaks out
 * again where a single line is needed.
 */
#include "ui/texts/messages.h"

#include "ui/release.h"

#include <cstring>

namespace torumea {

QString version_title() {
    return QStringLiteral("バージョン情報");
}

QString version_text() {
    return program_caption() + QStringLiteral("\r\n\r\nバージョン") +
           QString::fromUtf8(program_version) + QStringLiteral("\r\n") +
           QString::fromUtf8(program_maker) + QStringLiteral(" 作成");
}

QString program_caption() {
    return QString::fromUtf8(program_name);
}

QString refusal_text(box_refusal reason) {
    switch (reason) {
    case box_refusal::empty:
        return QStringLiteral("数値を入力してください");
    case box_refusal::not_a_number:
        return QStringLiteral("数値だけを入力してください");
    case box_refusal::too_many_decimals:
        return QStringLiteral("小数点以下は3桁までです");
    case box_refusal::out_of_range:
        return QStringLiteral("入力できる範囲を超えています");
    }
    return {};
}

// The path's narrow string is read as UTF-8. Bytes that are not valid UTF-8 turn into replacement
// characters, so the result is for showing and not for opening the file again.
QString path_text(const std::filesystem::path& path) {
    return QString::fromStdString(path.string());
}

// Message texts break their lines by hand, between phrases, each line short enough that a
// message box never breaks one itself in the middle of a word; a path stands on a line of its
// own. Lines are joined with \n.
namespace {

// The step as the user would say it, with %1 for the file on a line of its own.
QString step_text(file_step step) {
    switch (step) {
    case file_step::create_temporary:
        return QStringLiteral("一時ファイルを作成できませんでした。\n%1");
    case file_step::write_temporary:
        return QStringLiteral("一時ファイルに書き込めませんでした。\n%1");
    case file_step::flush_temporary:
        return QStringLiteral("一時ファイルを\nディスクに書き出せませんでした。\n%1");
    case file_step::replace_ledger:
        return QStringLiteral("台帳ファイルを\n新しい内容に置き換えられませんでした。\n%1");
    case file_step::keep_backup:
        return QStringLiteral("控えを残せませんでした。\n%1");
    case file_step::keep_copy:
        return QStringLiteral("写しを作成できませんでした。\n%1");
    case file_step::write_journal:
        return QStringLiteral("取引履歴に書き込めませんでした。\n%1");
    }
    // The fallback has to carry a %1 too, because failure_text fills in the path whatever the step
    // was.
    return QStringLiteral("ファイルを扱えませんでした。\n%1");
}

QString kept_text(const QString& kept_copy, bool copy_pending) {
    // A pending copy is tested first: no copy exists yet, so an empty kept_copy would otherwise
    // give the sentence below, which says nothing about the file staying in place and being copied
    // later.
    if (copy_pending)
        return QStringLiteral("\n元のファイルは、写しを作成できなかったため、\n"
                              "そのまま残しています。\n"
                              "保存できるようになった時に、\n写しを残してから保存します。");
    if (kept_copy.isEmpty()) return QStringLiteral("\n元のファイルの写しを作成できませんでした。");
    return QStringLiteral("\n元のファイルは次の場所に残しました。\n%1").arg(kept_copy);
}

QString block_text(ledger_block block) {
    switch (block) {
    // The line numbers shown to the user, 41–45, 46–66 and 67–69, are written by hand in these
    // cases, so a change in the ledger's layout has to be carried over here.
    case ledger_block::tax:
        return QStringLiteral("・譲渡税の設定（源泉徴収・確定申告、税率）、\n"
                              "　通算譲渡税と通算損益、下限の割引の設定\n"
                              "　（41〜45行目）");
    case ledger_block::flat:
        return QStringLiteral("・定額手数料の表と消費税の設定\n　（46〜66行目）");
    case ledger_block::rates:
        return QStringLiteral("・小数点以下まで決めた譲渡税率と、消費税率\n　（67〜69行目）");
    }
    return {};
}

} // namespace

QString journal_fault_text(journal_fault fault) {
    switch (fault) {
    case journal_fault::full:
        return QStringLiteral("ディスクに空きがありません。");
    case journal_fault::read_only:
        return QStringLiteral("ファイルかフォルダーに書き込む権限がないか、\n"
                              "読み取り専用です。");
    case journal_fault::busy:
        return QStringLiteral("ほかのプログラムが取引履歴ファイルを使っています。");
    case journal_fault::io:
        return QStringLiteral("ディスクの読み書きに失敗しました。");
    case journal_fault::damaged:
        return QStringLiteral("取引履歴ファイルが壊れています。");
    case journal_fault::too_new:
        return QStringLiteral("取引履歴ファイルは、\n"
                              "新しい版のトルメアで書かれています。");
    case journal_fault::other:
        break;
    }
    return QStringLiteral("取引履歴ファイルを書けませんでした。");
}

// The system's reason in the user's locale, which the application has set from the
// environment; the number as well, so a reason the system cannot word is still told.
QString reason_text(const std::error_code& code) {
    // Journal codes must be sorted out first: their numbers belong to the journal's own category,
    // and strerror would read them as errno values and give an unrelated message.
    if (code.category() == journal_category()) return journal_fault_text(journal_fault_of(code));
    return QStringLiteral("%1（エラー番号 %2）")
        .arg(QString::fromLocal8Bit(std::strerror(code.value())))
        .arg(code.value());
}

QString failure_text(const file_error& error) {
    // The path is filled in before the reason is added, so percent signs in the system's wording
    // are not taken for a placeholder.
    return step_text(error.step).arg(path_text(error.path)) + QStringLiteral("\n理由: ") +
           reason_text(error.code());
}

// Each run of CR and LF counts as one break and becomes either nothing or one space. A break
// between を and ディスク vanishes, while した。, /tmp/a and 理由 on three lines become "した。 /tmp/a 理由".
QString one_line(QString text) {
    // A break between two Japanese characters only kept the line short: the phrase joins up
    // again. Next to a path or a number, one space keeps the words apart.
    QString joined;
    joined.reserve(text.size());
    // The header has no increment: an ordinary character advances i by one, and a run of breaks
    // moves it to the end of the run.
    for (qsizetype i = 0; i < text.size();) {
        if (text[i] != QLatin1Char('\n') && text[i] != QLatin1Char('\r')) {
            joined += text[i++];
            continue;
        }
        qsizetype end = i;
        while (end < text.size() &&
               (text[end] == QLatin1Char('\n') || text[end] == QLatin1Char('\r')))
            ++end;
        // Being outside ASCII is the whole test, so full-width punctuation such as 。 counts as
        // Japanese, and so would an accented Latin letter. The empty check comes first because
        // back() needs a character to return.
        const bool japanese_before = !joined.isEmpty() && joined.back().unicode() > 0x7f;
        const bool japanese_after = end < text.size() && text[end].unicode() > 0x7f;
        if (!joined.isEmpty() && end < text.size() && !(japanese_before && japanese_after))
            joined += QLatin1Char(' ');
        i = end;
    }
    return joined;
}

QString unreadable_ledger_text(const QString& ledger, const QString& kept_copy, bool copy_pending) {
    return QStringLiteral("台帳ファイルを読み込めませんでした。\n%1\n\n"
                          "初期設定で起動します。")
               .arg(ledger) +
           kept_text(kept_copy, copy_pending);
}

QString damaged_ledger_text(const QString& ledger, const std::vector<ledger_block>& damaged,
                            const QString& kept_copy, bool copy_pending) {
    QString text = QStringLiteral("台帳ファイルの一部が壊れていました。\n%1\n\n"
                                  "次の設定は初期値にしました。")
                       .arg(ledger);
    for (const ledger_block block : damaged) text += QStringLiteral("\n") + block_text(block);
    // kept_text starts with a line break of its own, so the extra one here makes the blank line
    // that parts it from the list.
    return text + QStringLiteral("\n") + kept_text(kept_copy, copy_pending);
}

QString ignored_lines_text(const QString& ledger, std::size_t lines, const QString& kept_at) {
    // The count fills %1 first; the two paths then fill %2 and %3 in one call, so a percent
    // sequence in the ledger's path can't take the other path's place.
    return QStringLiteral("台帳ファイルの終わりに、\n台帳のものではない行が %1 行ありました。\n"
                          "%2\n\n"
                          "これらの行は読み込まず、次の保存で台帳から除きます。\n"
                          "起動した時のファイルは次の場所に残します。\n%3")
        .arg(lines)
        .arg(ledger, kept_at);
}

QString ledger_denied_text(const QString& ledger, const QString& reason) {
    return QStringLiteral("この台帳ファイルを読む権限がありません。\n%1\n理由: %2\n\n"
                          "ファイルには手を付けずに、起動をやめます。\n"
                          "台帳の持ち主のユーザーで起動してください。")
        .arg(ledger, reason);
}

QString save_failed_during_run_text(const QString& reason) {
    return QStringLiteral("台帳ファイルを保存できませんでした。\n\n%1\n\n"
                          "このまま使い続けられます。\n"
                          "次に記録や設定を変えた時と、終了する時に、\n"
                          "もう一度保存します。")
        .arg(reason);
}

QString backup_failed_text(const QString& reason) {
    return QStringLiteral("台帳ファイルは保存しましたが、\n"
                          "起動した時の台帳を控えとして残せませんでした。\n\n%1")
        .arg(reason);
}

QString changed_ledger_text(const QString& kept_copy) {
    return QStringLiteral("台帳ファイルが、\nこのプログラムの外で書き換えられていました。\n"
                          "書き換えられた内容を次の場所に残してから、\n"
                          "今の記録を保存しました。\n%1")
        .arg(kept_copy);
}

QString unreadable_kept_text(const QString& kept_copy) {
    return QStringLiteral("起動した時に写しを作成できなかった\n"
                          "台帳ファイルの写しを、\n"
                          "次の場所に残しました。\n%1")
        .arg(kept_copy);
}

QString posting_refused_text(const QString& reason) {
    return QStringLiteral("取引履歴に書き込めなかったため、記録しませんでした。\n\n%1\n\n"
                          "台帳ファイルも変えていません。")
        .arg(reason);
}

QString save_failed_text(const QString& reason) {
    // The message quotes the three buttons by name, so its wording has to change together with
    // retry_caption, back_caption and quit_caption.
    return QStringLiteral("台帳ファイルを保存できませんでした。\n\n%1\n\n"
                          "「再試行」でもう一度保存します。\n"
                          "「戻る」で、終了せずにプログラムに戻ります。\n"
                          "「保存せずに終了」では、台帳ファイルは\n"
                          "最後に保存できた時のまま残ります。")
        .arg(reason);
}

QString save_failed_at_end_text(const QString& reason) {
    // The reason may run over several lines, as failure_text builds it, so one_line is applied
    // after joining and folds the whole message.
    return one_line(QStringLiteral("トルメア: 終了する時に台帳ファイルを保存できませんでした。"
                                   "台帳ファイルは最後に保存できた時のまま残っています。") +
                    QLatin1Char(' ') + reason);
}

// R, B and Q are the access keys of the three answers at close; they have to differ for each key
// to pick one button. back_caption also stands beside post_anyway_caption, which uses Y.
QString retry_caption() {
    return QStringLiteral("再試行(&R)");
}

QString back_caption() {
    return QStringLiteral("戻る(&B)");
}

QString quit_caption() {
    return QStringLiteral("保存せずに終了(&Q)");
}

QString lock_unusable_text(const QString& lock_file, const QString& reason) {
    return QStringLiteral("台帳のロックファイルを使えません。\n%1\n理由: %2\n\n"
                          "同じ台帳を二つのトルメアが書き換えないよう、\n起動をやめます。"
                          "このファイル（またはフォルダー）を\n取り除いてから起動してください。")
        .arg(lock_file, reason);
}

QString ledger_in_use_text(const QString& ledger) {
    return QStringLiteral("この台帳ファイルは、\nもう一つのトルメアが使っています。\n%1\n\n"
                          "そちらを終えてから起動してください。")
        .arg(ledger);
}

QString statement_bad_box_text() {
    return QStringLiteral("金額は 0 以上の整数で入力してください。");
}

QString statement_saved_text(const QString& path) {
    return QStringLiteral("次のファイルに保存しました。\r\n%1").arg(path);
}

QString statement_save_failed_text(const QString& path, const QString& reason) {
    return QStringLiteral("%1 に保存できませんでした。\r\n理由: %2").arg(path, reason);
}

QString statement_print_failed_text() {
    return QStringLiteral("印刷を始められませんでした。");
}

QString cash_in_beyond_range_text() {
    return QStringLiteral("入金すると残高が扱える範囲を超えるため、記録できません。");
}

QString statement_beyond_range_text(int year) {
    return QStringLiteral("%1年分の金額が大きすぎて計算できないため、\r\n"
                          "この年は空のまま表示しています。")
        .arg(year);
}

QString statement_journal_failed_text(const QString& reason) {
    return QStringLiteral("取引履歴を読み書きできませんでした。\r\n理由: %1").arg(reason);
}

QString statement_module_failed_text(const QString& reason) {
    return QStringLiteral(
               "年間損益の画面を開けませんでした。インストールを確かめてください。\r\n理由: %1")
        .arg(reason);
}

// Two things are fixed in the wording here: the quoted button name, which must match
// todays_rates_no_caption, and the starting values 10 % and 内税, which must match what a new ledger
// holds. The rates offered arrive as finished text without the percent sign, which is added here.
QString todays_rates_question_text(const QString& transfer_tax, const QString& consumption_tax) {
    return QStringLiteral("新しい台帳を作りました。\n\n"
                          "今の税率で始めますか？\n"
                          "・譲渡税 %1 %\n"
                          "・手数料の消費税 %2 %（外税）\n\n"
                          "「初期値のまま」では、\n"
                          "台帳の初期値（譲渡税 10 %、内税）で始めます。\n"
                          "税率はいつでも「設定」で変えられます。")
        .arg(transfer_tax, consumption_tax);
}

QString todays_rates_yes_caption() {
    return QStringLiteral("今の税率で始める(&Y)");
}

QString todays_rates_no_caption() {
    return QStringLiteral("初期値のまま(&N)");
}

// after is shown as given, so the caller formats the amount, sign and separators included, before
// the call.
QString cash_below_zero_text(const QString& after) {
    return QStringLiteral("この買い付けで、\n現金残高がマイナスになります。\n"
                          "計算後の残高: %1 円\n\n"
                          "このまま記録しますか？")
        .arg(after);
}

QString post_anyway_caption() {
    return QStringLiteral("記録する(&Y)");
}

} // namespace torumea
