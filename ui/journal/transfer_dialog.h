// The transfer dialog (移管): shares of a holding moved to another of the user's accounts (never
// into a NISA account), keeping their cost, or out of a NISA account at the day's price, which
// becomes their cost; the day and the shares moved. An old NISA holding past its period moves
// whole, on the period's last business day by default. It checks the transfer against the journal
// before it hands it back.
#pragma once

#include "core/record/account.h"
#include "core/record/journal_row.h"
#include "core/tax/holdings.h"

#include <QDialog>

#include <chrono>
#include <optional>
#include <vector>

class QComboBox;
class QDateEdit;
class QLineEdit;

namespace torumea {

class transfer_dialog : public QDialog {
public:
    // accounts: every account, of which the open ones but the holding's own are offered; rows:
    // the journal's, against which the transfer is checked.
    transfer_dialog(QWidget* parent, const holding&, const std::vector<account>& accounts,
                    const std::vector<journal_row>& rows);

    // The transfer row, once confirmed.
    const std::optional<journal_row>& transfer() const { return transfer_; }

private:
    void confirm();

    const holding& held_;
    const std::vector<account>& accounts_;
    const std::vector<journal_row>& rows_;
    QComboBox* l_to_account_ = nullptr;
    QLineEdit* l_transfer_shares_ = nullptr;
    QDateEdit* l_transfer_date_ = nullptr;
    QLineEdit* l_transfer_price_ = nullptr; // out of a NISA account only
    // An old NISA holding past its period: the period's last year; the whole holding then moves
    // at the price of that year's last business day.
    std::optional<std::chrono::year> period_end_;
    std::optional<journal_row> transfer_;
};

// Shows the dialog modally; the transfer row when it was confirmed. Told and nothing asked when
// there is no other open account to move to.
std::optional<journal_row> ask_transfer(QWidget* parent, const holding&,
                                        const std::vector<account>& accounts,
                                        const std::vector<journal_row>& rows);

} // namespace torumea
