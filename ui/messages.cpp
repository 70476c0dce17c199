#include "ui/messages.h"

#include "ui/release.h"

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

QString unreadable_ledger_text(const QString& ledger, const QString& kept_copy) {
    QString text = QStringLiteral("台帳ファイルを読み込めませんでした。\r\n%1\r\n\r\n"
                                  "初期設定で起動します。")
                       .arg(ledger);
    if (kept_copy.isEmpty()) {
        text += QStringLiteral("\r\n元のファイルの写しを作れませんでした。");
    } else {
        text += QStringLiteral("\r\n元のファイルは次の場所に残しました。\r\n%1").arg(kept_copy);
    }
    return text;
}

QString save_failed_text(const QString& reason) {
    return QStringLiteral("台帳ファイルを保存できませんでした。\n\n理由: %1\n\n"
                          "もう一度保存するか、保存せずに終了してください。"
                          "以前の台帳ファイルはそのまま残っています。")
        .arg(reason);
}

QString retry_caption() {
    return QStringLiteral("再試行(&R)");
}

QString quit_caption() {
    return QStringLiteral("保存せずに終了(&Q)");
}

} // namespace torumea
