/*
 * Replaces the view's list of plan rows with a new one while touching as little of the model as it
 * can. setRows() compares keys to find the one run that differs, removes and inserts that run
 * under Qt's begin and end calls, then reports content changes in the rows that stayed. The
 * lookups and data() read the same vector, so every change to it has to go through setRows().
 */
#include "TolvanUI/views/query/ExplainViewRows.h"

#include <algorithm>
#include <utility>

namespace tolvan::ui {

void ExplainViewRows::setRows(std::vector<ExplainTreeRow> rows) {
    const std::size_t oldCount = rows_.size();
    const std::size_t newCount = rows.size();
    // The keys both lists start with and end with stay where they are; only
    // the run between them is removed and inserted.
    std::size_t head = 0;
    while (head < oldCount && head < newCount && rows_[head].key == rows[head].key) ++head;
    // The tail may only use rows the head left over, so no row counts twice. With old keys a, a
    // and new key a, head is 1 and tail stays 0, so row 1 alone is removed.
    std::size_t tail = 0;
    while (tail < oldCount - head && tail < newCount - head &&
           rows_[oldCount - 1 - tail].key == rows[newCount - 1 - tail].key)
        ++tail;

    if (oldCount - head - tail > 0) {
        // Qt wants the last row inclusive, while erase() takes an exclusive end, hence the -1 here
        // only.
        beginRemoveRows({}, static_cast<int>(head), static_cast<int>(oldCount - tail - 1));
        rows_.erase(rows_.begin() + static_cast<std::ptrdiff_t>(head),
                    rows_.begin() + static_cast<std::ptrdiff_t>(oldCount - tail));
        endRemoveRows();
    }
    if (newCount - head - tail > 0) {
        beginInsertRows({}, static_cast<int>(head), static_cast<int>(newCount - tail - 1));
        rows_.insert(rows_.begin() + static_cast<std::ptrdiff_t>(head),
                     rows.begin() + static_cast<std::ptrdiff_t>(head),
                     rows.begin() + static_cast<std::ptrdiff_t>(newCount - tail));
        endInsertRows();
    }
    // What kept its place may still read differently (a glyph after a fold,
    // the numbers of a new plan).
    auto changed = [&](std::size_t from, std::size_t to) {
        // Sends one signal from the first to the last differing row; equal rows in between are
        // covered by it too.
        for (std::size_t i = from; i < to; ++i) {
            if (rows_[i] == rows[i]) continue;
            std::size_t last = i;
            for (std::size_t j = i; j < to; ++j) {
                if (rows_[j] == rows[j]) continue;
                rows_[j] = std::move(rows[j]);
                last = j;
            }
            Q_EMIT dataChanged(index(static_cast<int>(i)), index(static_cast<int>(last)));
            return;
        }
    };
    // By now rows_ has newCount entries, so both ranges use the new positions.
    changed(0, head);
    changed(newCount - tail, newCount);
}

// The pointer leads into rows_ and is good only until the next setRows().
const ExplainTreeRow* ExplainViewRows::row(int index) const {
    if (index < 0 || index >= static_cast<int>(rows_.size())) return nullptr;
    return &rows_[static_cast<std::size_t>(index)];
}

int ExplainViewRows::rowOf(const QString& key) const {
    const auto it = std::find_if(rows_.begin(), rows_.end(), [&](const ExplainTreeRow& r) { return r.key == key; });
    return it == rows_.end() ? -1 : static_cast<int>(it - rows_.begin());
}

int ExplainViewRows::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

QVariant ExplainViewRows::data(const QModelIndex& index, int role) const {
    const ExplainTreeRow* r = row(index.row());
    if (!r || index.parent().isValid()) return {};
    switch (role) {
        case Qt::DisplayRole: return r->kind == ExplainTreeRow::Kind::Footer ? r->text : r->nodeType;
        case Qt::ToolTipRole: return r->help.isEmpty() ? QVariant() : QVariant(r->help);
        default: return {};
    }
}

}  // namespace tolvan::ui
