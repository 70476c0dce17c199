/*
 * Builds the Japanese texts that the user reads: captions, refusals of typed numbers, and reports
 * on loading, locking and saving the ledger. The functions keep no state and only return text, so
 * showing it is left to the caller. File failures are worded in layers: failure_text() joins a
 * template for the step, the path and the system's reason, and the save and posting texts accept a
 * finished reason as a plain string.
 */
#include "ui/messages.h"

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

// The path's bytes are decoded as UTF-8, whereas reason_text() decodes the system's words in the
// locale's encoding.
QString path_text(const std::filesystem::path& path) {
    return QString::fromStdString(path.string());
}

namespace {

// The step as the user would say it, with %1 for the file.
QString step_text(file_step step) {
    switch (step) {
    case file_step::create_temporary:
        return QStringLiteral("一時ファイル %1 を作れませんでした。");
    case file_step::write_temporary:
        return QStringLiteral("一時ファイル %1 に書き込めませんでした。");
    case file_step::flush_temporary:
        return QStringLiteral("一時ファイル %1 をディスクに書き出せませんでした。");
    case file_step::replace_ledger:
        return QStringLiteral("%1 を新しい内容に置き換えられませんでした。");
    case file_step::keep_backup:
        return QStringLiteral("控え %1 を残せませんでした。");
    case file_step::keep_copy:
        return QStringLiteral("写し %1 を作れませんでした。");
    case file_step::write_journal:
        return QStringLiteral("取引履歴 %1 に書き込めませんでした。");
    }
    // Like each template above, the fallback carries one %1, because failure_text() fills in the
    // path with arg().
    return QStringLiteral("%1 を扱えませんでした。");
}

// Starts with its own line break so that callers can append it directly; an empty kept_copy means
// that no copy could be made.
QString kept_text(const QString& kept_copy) {
    if (kept_copy.isEmpty()) return QStringLiteral("\r\n元のファイルの写しを作れませんでした。");
    return QStringLiteral("\r\n元のファイルは次の場所に残しました。\r\n%1").arg(kept_copy);
}

// The line numbers shown to the user (41–45, 46–66, 67–69) describe the ledger file's layout and
// must change with it.
QString block_text(ledger_block block) {
    switch (block) {
    case ledger_block::tax:
        return QStringLiteral("・譲渡税の設定（源泉徴収・確定申告、税率）、通算譲渡税と通算損益、"
                              "下限の割引の設定（41〜45行目）");
    case ledger_block::flat:
        return QStringLiteral("・定額手数料の表と消費税の設定（46〜66行目）");
    case ledger_block::rates:
        return QStringLiteral("・小数点以下まで決めた譲渡税率と、消費税率（67〜69行目）");
    }
    return {};
}

} // namespace

// The system's reason in the user's locale, which the application has set from the
// environment; the number as well, so a reason the system cannot word is still told.
QString reason_text(const std::error_code& code) {
    // The value is looked up as an errno number without regard to the code's category: on Linux,
    // 28 gives the words for a full disk, followed by 28.
    return QStringLiteral("%1（エラー番号 %2）")
        .arg(QString::fromLocal8Bit(std::strerror(code.value())))
        .arg(code.value());
}

QString failure_text(const file_error& error) {
    // The path is filled in before the reason is appended, so a percent sign in the reason is
    // never taken for a placeholder.
    return step_text(error.step).arg(path_text(error.path)) + QStringLiteral("\n理由: ") +
           reason_text(error.code());
}

QString unreadable_ledger_text(const QString& ledger, const QString& kept_copy) {
    return QStringLiteral("台帳ファイルを読み込めませんでした。\r\n%1\r\n\r\n"
                          "初期設定で起動します。")
               .arg(ledger) +
           kept_text(kept_copy);
}

QString damaged_ledger_text(const QString& ledger, const std::vector<ledger_block>& damaged,
                            const QString& kept_copy) {
    QString text = QStringLiteral("台帳ファイルの一部が壊れていました。\r\n%1\r\n\r\n"
                                  "次の設定は初期値にしました。")
                       .arg(ledger);
    for (const ledger_block block : damaged) text += QStringLiteral("\r\n") + block_text(block);
    // This break and the one that opens kept_text() together leave a blank line after the list.
    return text + QStringLiteral("\r\n") + kept_text(kept_copy);
}

// Promises another save at the next change and at the close, so the wording depends on the window
// still doing both.
QString save_failed_during_run_text(const QString& reason) {
    return QStringLiteral("台帳ファイルを保存できませんでした。\n\n%1\n\n"
                          "このまま使い続けられます。次に記録や設定を変えた時と、"
                          "終了する時に、もう一度保存します。")
        .arg(reason);
}

QString backup_failed_text(const QString& reason) {
    return QStringLiteral("台帳ファイルは保存しましたが、起動した時の台帳を控えとして"
                          "残せませんでした。\n\n%1")
        .arg(reason);
}

// Needs a real path: unlike kept_text(), it has no wording for an empty kept_copy.
QString changed_ledger_text(const QString& kept_copy) {
    return QStringLiteral("台帳ファイルが、このプログラムの外で書き換えられていました。"
                          "書き換えられた内容を次の場所に残してから、今の記録を保存しました。\n%1")
        .arg(kept_copy);
}

// Fits only a refusal that left the ledger file untouched, since the text says so.
QString posting_refused_text(const QString& reason) {
    return QStringLiteral("取引履歴に書き込めなかったため、記録しませんでした。\n\n%1\n\n"
                          "台帳ファイルも変えていません。")
        .arg(reason);
}

// The two ways out named here correspond to retry_caption() and quit_caption().
QString save_failed_text(const QString& reason) {
    return QStringLiteral("台帳ファイルを保存できませんでした。\n\n%1\n\n"
                          "もう一度保存するか、保存せずに終了してください。"
                          "台帳ファイルは最後に保存できた時のまま残っています。")
        .arg(reason);
}

QString retry_caption() {
    return QStringLiteral("再試行(&R)");
}

QString quit_caption() {
    return QStringLiteral("保存せずに終了(&Q)");
}

// The two-argument arg() fills both places in one pass, so a %2 inside the file name stays as it
// is.
QString lock_unusable_text(const QString& lock_file, const QString& reason) {
    return QStringLiteral("台帳のロックファイルを使えません。\n%1\n理由: %2\n\n"
                          "同じ台帳を二つのトルメアが書き換えないよう、起動をやめます。"
                          "このファイル（またはフォルダー）を取り除いてから起動してください。")
        .arg(lock_file, reason);
}

QString ledger_in_use_text(const QString& ledger) {
    return QStringLiteral("この台帳ファイルは、もう一つのトルメアが使っています。\n%1\n\n"
                          "そちらを終えてから起動してください。")
        .arg(ledger);
}

} // namespace torumea
