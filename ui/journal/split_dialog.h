// The split dialog (株式分割・併合): the day a split or reverse split takes effect and its
// ratio, for a holding, and the cash paid for a fraction (端数株式処分代金) when there is one.
// It checks the split against the journal before it hands it back.
#pragma once

#include "core/record/journal_row.h"
#include "core/tax/holdings.h"

#include <QDialog>

#include <optional>
#include <vector>

class QDateEdit;
class QLabel;
class QLineEdit;

namespace torumea {

// A split, and the sale of its fraction when its cash was typed.
struct split_entry {
    journal_row split;
    std::optional<journal_row> fraction_sale; // 0 shares; amount: the cash paid in
};

class split_dialog : public QDialog {
public:
    // rows: the journal's, against which the split is checked.
    split_dialog(QWidget* parent, const holding&, const std::vector<journal_row>& rows);

    // The split, once confirmed.
    const std::optional<split_entry>& split() const { return split_; }

private:
    // The split as typed; empty when the ratio or the date is not one.
    std::optional<journal_row> typed_split() const;
    void show_what_it_leaves();
    void confirm();

    const holding& held_;
    const std::vector<journal_row>& rows_;
    QDateEdit* l_split_date_ = nullptr;
    QLineEdit* l_split_from_ = nullptr;
    QLineEdit* l_split_to_ = nullptr;
    QLineEdit* l_fraction_cash_ = nullptr;
    QLabel* t_split_kept_ = nullptr;
    std::optional<split_entry> split_;
};

// Shows the dialog modally; the split when it was confirmed.
std::optional<split_entry> ask_split(QWidget* parent, const holding&,
                                     const std::vector<journal_row>& rows);

} // namespace torumea
