// The band above the trade windows' controls: the account, the security (code and name) and the
// trade date with its settlement date. The account's row is there only when the user has an
// open account; without one the band is as it always was and posts in no account. The deposit
// window's band holds the dates only. The window's own controls move below it, in their places and
// their Tab order after the band's.
#pragma once

#include "core/market/trade_date.h"
#include "core/record/journal_facts.h"
#include "core/trades/trade_command.h"
#include "ui/dialogs.h"
#include "ui/toolkit/toolkit.h"

#include <QWidget>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;

namespace torumea {

class trade_band : public QWidget {
public:
    // holding_security_and_dates: the sell window's, with a row above the security for the
    // holding sold (holding_choice()), which the window fills and follows.
    enum class shape { security_and_dates, dates, holding_security_and_dates };

    // Placed at the top of window, which grows by the band's height; window_width and
    // window_height are the window's client size without the band, in twips. The window's
    // controls must all be made and their Tab order set.
    // accounts: offered in the account's list, in the security shapes only.
    trade_band(fixed_dialog* window, shape, int window_width, int window_height,
               const std::vector<security_facts>& known, const band_accounts& accounts = {});

    // The facts as typed, or nullopt when the date is refused (after today; for a trade, a
    // day the exchange is closed: the note below the date says why and names the next business
    // day) or the code box holds no code. The box refused then has the focus; a code's text is
    // selected, and the window says why.
    std::optional<band_facts> facts();
    // The facts without a word to the user and without moving the focus: empty when the date
    // is refused; the code empty when the box holds none.
    std::optional<band_facts> quiet_facts() const;
    // The security code as typed, in ASCII, without a word to the user: empty when there is
    // none or the box does not hold a code.
    std::string code() const;

    // The account chosen: its id, 0 for none.
    std::int64_t account() const;
    // Called whenever another account is chosen.
    void on_account_change(std::function<void()>);
    // The trade date as the box holds it, and its settlement date, without a word to the user.
    std::chrono::year_month_day trade_date() const;
    // Called whenever the trade date changes.
    void on_date_change(std::function<void()>);

    // The holding row's list; null in the other shapes.
    QComboBox* holding_choice() const { return l_holding_; }
    // Writes a security into the code and name boxes, as if typed.
    void set_security(const std::string& code, const std::string& name);
    // Writes a trade date into the date box, as if picked.
    void set_trade_date(std::chrono::year_month_day);

    // Called whenever the code box's text changes, typed or written.
    void on_code_change(std::function<void()>);
    // Beside the code: whether the security trades on the TOPIX500 constituents' finer steps,
    // as the journal keeps it; nothing is shown for the ordinary steps.
    void show_finer_steps(bool finer);

private:
    void fill_name_from_code();
    void fill_code_from_name(int index);
    date_check check_date() const;
    // The settlement date, or none and the date's refusal below it.
    void show_settlement();

    QComboBox* l_account_ = nullptr;
    QComboBox* l_holding_ = nullptr;
    QLineEdit* l_code_ = nullptr;
    QLabel* t_steps_ = nullptr;
    QComboBox* l_name_ = nullptr;
    QDateEdit* l_date_ = nullptr;
    QLineEdit* t_settle_ = nullptr;
    // Trades on business days; the deposit window's cash moves on any day.
    date_rule rule_;
    std::vector<security_facts> known_;
};

} // namespace torumea
