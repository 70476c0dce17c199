// The history window's rows: the journal's rows newest first, fetched a page at a time as the
// view scrolls to them, so a journal of any size opens at once.
#pragma once

#include "core/journal/journal.h"

#include <QAbstractTableModel>
#include <QByteArray>

#include <functional>
#include <vector>

namespace torumea {

class history_model : public QAbstractTableModel {
public:
    static constexpr int page_size = 200;

    explicit history_model(const journal&, QObject* parent = nullptr);

    // Shows the rows the filter lets through, from the newest.
    void set_filter(journal_filter);
    const journal_filter& filter() const { return filter_; }
    // The entry shown in a row; null outside them.
    const history_entry* entry_at(int row) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex&, int role) const override;
    QVariant headerData(int section, Qt::Orientation, int role) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

    // Told when a page could not be read: the list then ends where it could be read.
    void on_read_failure(std::function<void(const journal_error&)> told) {
        read_failed_ = std::move(told);
    }

private:
    const journal& book_;
    journal_filter filter_;
    std::vector<history_entry> entries_;
    bool complete_ = false;
    std::function<void(const journal_error&)> read_failed_;
};

// The filter's rows as a CSV file: UTF-8 with a byte order mark, CR LF, a Japanese header,
// the history's columns with plain integers, newest first as the window shows them.
QByteArray history_csv(const journal&, const journal_filter&);

} // namespace torumea
