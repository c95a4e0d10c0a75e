/*
 * Compares new rows with the kept ones by key and reports the difference to attached views piece
 * by piece. setRows() goes through the common start, the middle and the common end in that order,
 * editing rows_ as it goes, so positions are always those of the partly updated list. A key that
 * occurs twice can at worst lead to a reset; the result still equals the new rows.
 */
#include "TolvanUI/views/sidebar/SidebarRowModel.h"

#include <optional>

#include <QSet>

namespace tolvan::ui {
namespace {

// Takes the rows from `from` up to but not including `to`. `from` must not exceed `to`, or the
// unsigned difference wraps.
QSet<QString> sidebarRowModelKeys(const std::vector<SidebarRow>& rows, std::size_t from, std::size_t to) {
    QSet<QString> keys;
    keys.reserve(static_cast<qsizetype>(to - from));
    for (std::size_t i = from; i < to; ++i) keys.insert(rows[i].key);
    return keys;
}

}  // namespace

void SidebarRowModel::setRows(const std::vector<SidebarRow>& rows) {
    // The rows both lists start and end with by key need no structural change.
    const std::size_t oldCount = rows_.size();
    const std::size_t newCount = rows.size();
    // For old A B C D and new A X C D, head becomes 1 and tail 2, which leaves B against X for the
    // middle.
    std::size_t head = 0;
    while (head < oldCount && head < newCount && rows_[head].key == rows[head].key) ++head;
    std::size_t tail = 0;
    // The tail may use only what the head left. For old A and new A A, head is 1 and tail stays 0,
    // so the one old row is not counted twice.
    while (tail < oldCount - head && tail < newCount - head &&
           rows_[oldCount - 1 - tail].key == rows[newCount - 1 - tail].key)
        ++tail;

    bool changed = false;
    // Rows with the same key that differ are replaced in place, a run of
    // them in one dataChanged.
    std::optional<int> runStart;
    // `end` is exclusive: a run started at 2 and closed at 5 reports rows 2 to 4.
    auto closeRun = [&](int end) {
        if (!runStart) return;
        Q_EMIT dataChanged(index(*runStart), index(end - 1));
        runStart.reset();
    };
    // An unchanged row ends the run and a changed one extends it, so callers go through
    // neighbouring rows in ascending order.
    auto update = [&](int at, const SidebarRow& row) {
        SidebarRow& kept = rows_[static_cast<std::size_t>(at)];
        if (kept == row) {
            closeRun(at);
            return;
        }
        kept = row;
        changed = true;
        if (!runStart) runStart = at;
    };
    for (std::size_t i = 0; i < head; ++i) update(static_cast<int>(i), rows[i]);
    closeRun(static_cast<int>(head));

    // Between them: entries that left are removed and new ones inserted, a
    // run at a time; the rest keep their place. Rows that swapped places
    // make the list start over.
    if (head < oldCount - tail || head < newCount - tail) {
        // Both sets are taken before the middle is edited and keep describing the original lists
        // while rows_ changes.
        const QSet<QString> oldKeys = sidebarRowModelKeys(rows_, head, oldCount - tail);
        const QSet<QString> newKeys = sidebarRowModelKeys(rows, head, newCount - tail);
        std::size_t at = head;
        std::size_t oldEnd = oldCount - tail;
        std::size_t from = head;
        const std::size_t newEnd = newCount - tail;
        // For old A B C and new B D: A is removed, B is kept, C is removed, then D is inserted at
        // 1.
        while (at < oldEnd || from < newEnd) {
            if (at < oldEnd && from < newEnd && rows_[at].key == rows[from].key) {
                update(static_cast<int>(at), rows[from]);
                ++at;
                ++from;
                continue;
            }
            // A pending run has to be reported before rows shift, as its positions would then name
            // other rows.
            closeRun(static_cast<int>(at));
            if (at < oldEnd && !newKeys.contains(rows_[at].key)) {
                std::size_t end = at + 1;
                while (end < oldEnd && !newKeys.contains(rows_[end].key)) ++end;
                beginRemoveRows({}, static_cast<int>(at), static_cast<int>(end - 1));
                rows_.erase(rows_.begin() + static_cast<std::ptrdiff_t>(at),
                            rows_.begin() + static_cast<std::ptrdiff_t>(end));
                endRemoveRows();
                // `at` stays, since the next old row has slid into its place; only the end moves
                // up.
                oldEnd -= end - at;
                changed = true;
                continue;
            }
            if (from < newEnd && !oldKeys.contains(rows[from].key)) {
                std::size_t end = from + 1;
                while (end < newEnd && !oldKeys.contains(rows[end].key)) ++end;
                const std::size_t count = end - from;
                beginInsertRows({}, static_cast<int>(at), static_cast<int>(at + count - 1));
                rows_.insert(rows_.begin() + static_cast<std::ptrdiff_t>(at),
                             rows.begin() + static_cast<std::ptrdiff_t>(from),
                             rows.begin() + static_cast<std::ptrdiff_t>(end));
                endInsertRows();
                // Steps past the inserted rows, which have pushed the remaining old ones down.
                at += count;
                oldEnd += count;
                from = end;
                changed = true;
                continue;
            }
            // Neither row at the front can be removed or inserted, as with A B becoming B A. The
            // reset takes over the whole new list, common end included, so nothing is left to do.
            beginResetModel();
            rows_ = rows;
            endResetModel();
            Q_EMIT rowsReplaced();
            return;
        }
        closeRun(static_cast<int>(at));
    }

    // The common end may have moved: going from 5 rows to 7 with a tail of 2, it now starts at 5
    // instead of 3.
    const std::size_t shift = rows_.size() - tail;
    for (std::size_t i = 0; i < tail; ++i) update(static_cast<int>(shift + i), rows[newCount - tail + i]);
    closeRun(static_cast<int>(rows_.size()));
    if (changed) Q_EMIT rowsReplaced();
}

const SidebarRow* SidebarRowModel::row(int index) const {
    // Null outside the list, -1 included. The pointer is good only until the next setRows().
    if (index < 0 || index >= rowCount()) return nullptr;
    return &rows_[static_cast<std::size_t>(index)];
}

int SidebarRowModel::rowCount(const QModelIndex& parent) const {
    // A row has no children; a flat list must answer 0 for a valid parent.
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

QVariant SidebarRowModel::data(const QModelIndex& index, int role) const {
    const SidebarRow* r = index.isValid() ? row(index.row()) : nullptr;
    if (!r) return {};
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole) return r->title;
    if (role == Qt::ToolTipRole && !r->help.isEmpty()) return r->help.toHtmlEscaped();
    return {};
}

}  // namespace tolvan::ui
