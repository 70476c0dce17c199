// The texts of the dividend window (配当金).
#pragma once

#include <QString>

namespace torumea::dividend_texts {

QString menu_item(); // 配当金(&D)...
QString caption();
QString account();
QString code();
QString name();
QString record_date();   // 権利確定日
QString last_cum_date(); // 権利付最終日
QString shares();
QString shares_tip();
QString per_share();
QString gross();
QString national();
QString local();
QString withheld_tip();
QString net();
QString paid_date();
QString nisa_note();

QString bad_code();
QString bad_shares();
QString bad_per_share();
QString bad_withheld();
QString paid_before_record();

} // namespace torumea::dividend_texts
