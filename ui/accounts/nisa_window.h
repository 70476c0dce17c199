// The NISA room window (NISA枠): this year's 成長投資枠 and つみたて投資枠, used and left, the
// lifetime limit and its 成長投資枠 part, used and left, and what this year's sales free from 1
// January of the next, all at book value (core/tax/nisa_room.h).
#pragma once

#include "core/tax/nisa_room.h"

#include <QDialog>

#include <chrono>
#include <optional>

class QTableWidget;

namespace torumea {

class nisa_window : public QDialog {
public:
    // room: the year's, or none when the rows could not be worked out (told below the view).
    // any_account: whether the user has a NISA account of the new NISA.
    nisa_window(QWidget* parent, std::chrono::year, const std::optional<nisa_room>& room,
                bool any_account);

private:
    QTableWidget* view_ = nullptr;
};

void run_nisa_dialog(QWidget* parent, std::chrono::year, const std::optional<nisa_room>& room,
                     bool any_account);

} // namespace torumea
