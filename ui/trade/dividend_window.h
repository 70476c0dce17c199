// The dividend window (配当金): the account and security, the 権利確定日 with the 権利付最終日 it
// implies, the shares held on that day, the per-share figure, the gross and what was withheld
// (worked out, editable to the 支払通知書), the net paid into cash and the day it was paid.
#pragma once

#include "core/record/account.h"
#include "core/record/journal_facts.h"
#include "core/record/journal_row.h"

#include <QDialog>

#include <functional>
#include <optional>
#include <string>
#include <vector>

class QComboBox;
class QDateEdit;
class QFormLayout;
class QLabel;
class QLineEdit;

namespace torumea {

struct dividend_context {
    std::vector<security_facts> known;
    std::vector<account> accounts; // closed ones are not offered
    std::int64_t chosen_account = 0;
    // A security's rows in effect, for the shares held; empty: none are filled in. Throws
    // journal_error when the journal cannot be read.
    std::function<std::vector<journal_row>(const std::string& code)> rows_of;
    std::optional<journal_row> from; // a dividend to correct: the window opens with its values
};

// Posts the dividend's row (the net is paid into cash); true when posted.
using post_dividend = std::function<bool(const journal_row&)>;

class dividend_window : public QDialog {
public:
    dividend_window(QWidget* parent, dividend_context, post_dividend);

private:
    std::int64_t chosen_account() const;
    bool in_nisa() const;
    void fill_name_from_code();
    void show_last_cum_date();
    void fill_shares();
    void work_out(); // gross and the withholding from the shares and the per share
    void show_net(); // the net from the gross and the withholding as they stand
    void confirm();
    void fill_from(const journal_row&);

    dividend_context context_;
    post_dividend post_;
    QComboBox* l_account_ = nullptr;
    QLineEdit* l_code_ = nullptr;
    QComboBox* l_name_ = nullptr;
    QDateEdit* l_record_date_ = nullptr;
    QLineEdit* t_last_cum_date_ = nullptr;
    QLineEdit* l_div_shares_ = nullptr;
    QLineEdit* l_per_share_ = nullptr;
    QLineEdit* t_gross_ = nullptr;
    QLineEdit* l_div_national_ = nullptr;
    QLineEdit* l_div_local_ = nullptr;
    QLineEdit* t_net_ = nullptr;
    QDateEdit* l_paid_date_ = nullptr;
    QLabel* t_nisa_ = nullptr;
    QFormLayout* form_ = nullptr; // the NISA's note shown only in NISA
};

bool run_dividend_dialog(QWidget* parent, dividend_context, const post_dividend&);

} // namespace torumea
