// The year's statement window (年間損益): a year chooser, the sales per security, the boxes
// typed per year, the offset and carried losses, the tax lines and a chart of the months;
// exports to CSV and PDF and prints. Resizable: the bar of the year and the buttons stays in
// view, the rest scrolls when the window is smaller than it.
#pragma once

#include "core/journal/journal.h"
#include "core/record/journal_row.h"
#include "core/tax/year_report.h"
#include "ui/toolkit/toolkit.h"

#include <QSize>

#include <filesystem>
#include <functional>
#include <vector>

class QChartView;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QTableView;
class QTableWidget;

namespace torumea {

class statement_model;

// Where the window reads the journal's rows and keeps the boxes of each year, and the folder
// its files are saved to first. Each may throw; the window then says why.
struct statement_source {
    std::filesystem::path folder;
    std::function<std::vector<journal_row>()> rows;
    std::function<year_boxes(int year)> boxes_of;
    std::function<void(int year, const year_boxes&)> set_boxes;
    // The return's marks of each year; empty: nothing declared or filed, and none kept.
    std::function<year_marks(int year)> marks_of = {};
    std::function<void(int year, const year_marks&)> set_marks = {};
    // The user's accounts; empty: the postings are told apart by their tax_sw alone.
    std::function<std::vector<account>()> accounts = {};
    // Where given, the years and a year's report as every row in effect gives them, worked out
    // by the source (the journal's kept years) instead of from the rows.
    std::function<std::vector<int>(int today)> years = {};
    std::function<year_report_run(int year)> report = {};
};

class statement_window : public fixed_dialog {
public:
    // The statement needs none of the ledger's settings: each sale carries what was posted.
    statement_window(QWidget* parent, statement_source source);
    // On the journal, saving beside it.
    statement_window(QWidget* parent, journal&);
    ~statement_window() override;

    // Reads the rows in effect, fills the year list and shows the year a return is due for:
    // the year before from January to March, else this one.
    void prepare();

    const year_report& report() const { return report_; }

    // Sizes the window to a screen's available size: whole where it fits, else as large as it
    // fits. The window is made fitted to its screen.
    void fit_to(QSize available);

private:
    void show_year(int year);
    void show_report();
    void boxes_edited();
    // The declare switches of the year's withheld accounts, made again for each year.
    void show_switches();
    void marks_edited();
    // Asks for a file of the type and writes it; write gives the reason it failed, or empty.
    void save_as(const QString& suffix, const std::function<QString(const QString& path)>& write);
    void export_csv();
    void export_pdf();
    void print();
    // Runs act on the source and tells the user if it fails.
    void reach_source(const std::function<void()>& act);

    statement_source source_;
    std::vector<journal_row> rows_; // in effect, read when prepared; none with a report
    std::vector<account> known_accounts_;
    year_report report_;
    QComboBox* l_year_ = nullptr;
    // l_dividends, l_dividend_tax, l_dividend_local_tax, l_carried_3, _2, _1
    std::vector<QLineEdit*> boxes_;
    std::vector<QLabel*> box_labels_;
    statement_model* model_ = nullptr;
    QTableView* statement_view_ = nullptr;
    QTableWidget* carry_ = nullptr;
    QTableWidget* accounts_ = nullptr; // each account's year
    QTableWidget* lines_ = nullptr;
    QChartView* chart_ = nullptr;
    QWidget* switches_ = nullptr; // a row of caption and l_declare_<account> per account
    std::vector<std::pair<std::int64_t, QComboBox*>> declare_;
    QCheckBox* l_filed_ = nullptr;
    QLabel* t_advice_ = nullptr;
    QLabel* t_carry_note_ = nullptr;
};

// Shows the statement window on the journal modally, as the menu item does.
void run_statement_dialog(QWidget* parent, journal&);

} // namespace torumea
