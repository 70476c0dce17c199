// The split dialog (株式分割・併合): the day a split or reverse split takes effect and its
// ratio, for a holding. It checks the split against the journal before it hands it back.
#pragma once

#include "core/record/journal_row.h"
#include "core/tax/holdings.h"

#include <QDialog>

#include <optional>
#include <vector>

class QDateEdit;
class QLineEdit;

namespace torumea {

class split_dialog : public QDialog {
public:
    // rows: the journal's, against which the split is checked.
    split_dialog(QWidget* parent, const holding&, const std::vector<journal_row>& rows);

    // The split row, once confirmed.
    const std::optional<journal_row>& split() const { return split_; }

private:
    void confirm();

    const holding& held_;
    const std::vector<journal_row>& rows_;
    QDateEdit* l_split_date_ = nullptr;
    QLineEdit* l_split_from_ = nullptr;
    QLineEdit* l_split_to_ = nullptr;
    std::optional<journal_row> split_;
};

// Shows the dialog modally; the split row when it was confirmed.
std::optional<journal_row> ask_split(QWidget* parent, const holding&,
                                     const std::vector<journal_row>& rows);

} // namespace torumea
