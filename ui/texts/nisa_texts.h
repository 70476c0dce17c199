// The texts of the NISA room window and of a NISA buy refused for want of room.
#pragma once

#include "core/tax/nisa_room.h"

#include <QString>

#include <chrono>
#include <cstdint>

namespace torumea::nisa_texts {

QString caption();          // NISA枠
QString menu_item();        // the main window's menu item
QString column(int column); // the view's column headers: the line, 限度額, 使用済み, 残り
QString growth_year(std::chrono::year);
QString tsumitate_year(std::chrono::year);
QString lifetime();
QString growth_lifetime();
QString freed(std::chrono::year next); // this year's sales, free again from 1 January of next
QString note();                        // how the room is counted
QString no_account();                  // without a NISA account
QString not_worked_out();              // rows beyond what the figures can hold
QString rows_unreadable(const QString& reason);

// A buy refused: its book value, the room the tightest limit leaves and which limit that is.
QString refused(bool growth, std::int64_t book_value, std::int64_t left, nisa_limit);

} // namespace torumea::nisa_texts
