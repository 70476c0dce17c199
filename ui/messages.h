// The texts the program shows in message boxes.
#pragma once

#include <QString>

namespace torumea {

// Title "バージョン情報"; lines joined with CR LF.
QString version_title();
QString version_text();

QString program_caption();

// At start-up, when the ledger could not be used; kept_copy is empty when no copy was made.
QString unreadable_ledger_text(const QString& ledger, const QString& kept_copy);

// At close, when saving failed.
QString save_failed_text(const QString& reason);
QString retry_caption();
QString quit_caption();

} // namespace torumea
