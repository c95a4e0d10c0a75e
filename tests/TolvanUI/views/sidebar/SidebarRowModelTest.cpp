/*
 * Checks that setRows() turns the difference between two row lists into the smallest fitting set
 * of model signals, rather than a reset each time. Rows are matched by key: rows that stay are
 * kept, changed ones announced in place, and a reset is left for kept rows that change order. A
 * log attached between two setRows() calls writes the signals down as short strings, which a table
 * of cases compares with what is expected. The last test checks what this gives a view, an index
 * that follows its row.
 */
#include "TolvanUI/views/sidebar/SidebarRowModel.h"

#include <gtest/gtest.h>

#include <QPersistentModelIndex>
#include <QSignalSpy>
#include <QStringList>

namespace tolvan::ui::testing {
namespace {

// Rows named by their keys; a key written "key*" carries another title, so
// the row's data changed but not its place.
std::vector<SidebarRow> sidebarRowModelRows(const QStringList& keys) {
    std::vector<SidebarRow> rows;
    for (QString key : keys) {
        SidebarRow row;
        // "b*" becomes key "b" with title "b (edited)", so it matches a plain "b" by key but
        // differs in content.
        const bool edited = key.endsWith(u'*');
        if (edited) key.chop(1);
        row.key = key;
        row.title = edited ? key + QStringLiteral(" (edited)") : key;
        rows.push_back(std::move(row));
    }
    return rows;
}

// Every change the list announced, in order, as "+first-last" inserted,
// "-first-last" removed, "~first-last" data changed, "reset".
struct SidebarRowModelLog {
    explicit SidebarRowModelLog(SidebarRowModel& model) {
        // The lambdas hold this, so the log must stay at one address and outlive every change made
        // to the model it watches.
        QObject::connect(&model, &QAbstractItemModel::rowsInserted, &model,
                         [this](const QModelIndex&, int a, int b) { add(u'+', a, b); });
        QObject::connect(&model, &QAbstractItemModel::rowsRemoved, &model,
                         [this](const QModelIndex&, int a, int b) { add(u'-', a, b); });
        QObject::connect(&model, &QAbstractItemModel::dataChanged, &model,
                         [this](const QModelIndex& a, const QModelIndex& b) { add(u'~', a.row(), b.row()); });
        QObject::connect(&model, &QAbstractItemModel::modelReset, &model,
                         [this] { events << QStringLiteral("reset"); });
    }
    // add('+', 2, 4) gives "+2-4". The dash between the numbers is always there, so a removal of
    // row 2 alone reads "-2-2".
    void add(QChar what, int a, int b) { events << QString(what) + QString::number(a) + u'-' + QString::number(b); }
    QStringList events;
};

TEST(SidebarRowModel, NewRowsChangeTheListInPlace) {
    struct Case {
        const char* what;
        QStringList before;
        QStringList after;
        QStringList events;
    };
    // Row numbers are those at the moment of each signal, not those of the old list. For r a b c d
    // e f turning into r a x c d y z f: "-2-2" takes b out, "+2-2" puts x in its place, "-5-5"
    // takes out e, still at 5 because the first pair evened out, and "+5-6" adds y and z there. In
    // the case with n, c is announced as row 3, its place after the insertion.
    const Case cases[] = {
        {"the same rows announce nothing", {"a", "b", "c"}, {"a", "b", "c"}, {}},
        {"a folder opens: its entries are inserted below it",
         {"r", "d1", "d2"},
         {"r", "d1", "f1", "f2", "f3", "d2"},
         {"+2-4"}},
        {"a folder closes: its entries are removed", {"r", "d1", "f1", "f2", "d2"}, {"r", "d1", "d2"}, {"-2-3"}},
        {"entries at the end", {"r"}, {"r", "a", "b"}, {"+1-2"}},
        {"into an empty list", {}, {"a", "b"}, {"+0-1"}},
        {"all leave", {"a", "b"}, {}, {"-0-1"}},
        {"changed rows in runs, in place", {"a", "b", "c", "d", "e"}, {"a", "b*", "c*", "d", "e*"}, {"~1-2", "~4-4"}},
        {"files come and go in the middle of a listing",
         {"r", "a", "b", "c", "d", "e", "f"},
         {"r", "a", "x", "c", "d", "y", "z", "f"},
         {"-2-2", "+2-2", "-5-5", "+5-6"}},
        {"a change next to an insertion", {"a", "b", "c"}, {"a", "b*", "n", "c*"}, {"~1-1", "+2-2", "~3-3"}},
        {"rows that swap places start the list over", {"a", "b", "c", "d"}, {"a", "c", "b", "d"}, {"reset"}},
        {"different rows throughout", {"a", "b"}, {"c", "d", "e"}, {"-0-1", "+0-2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SidebarRowModel model;
        model.setRows(sidebarRowModelRows(c.before));
        // Attached after the first setRows(), so that filling the model is not logged.
        SidebarRowModelLog log(model);
        QSignalSpy replaced(&model, &SidebarRowModel::rowsReplaced);
        const std::vector<SidebarRow> after = sidebarRowModelRows(c.after);
        model.setRows(after);
        EXPECT_EQ(log.events, c.events);
        EXPECT_EQ(model.rows(), after);
        EXPECT_EQ(model.rowCount(), static_cast<int>(after.size()));
        // One signal per call that changed something, however many events it took: the case with
        // four events still counts 1, and equal rows count 0.
        EXPECT_EQ(replaced.count(), c.events.isEmpty() ? 0 : 1);
    }
}

TEST(SidebarRowModel, ARowThatStaysKeepsItsIndexAcrossAnInsertionAbove) {
    SidebarRowModel model;
    model.setRows(sidebarRowModelRows({"r", "d1", "d2", "d3"}));
    // A reset would make a persistent index invalid, so a selection or scroll position tied to it
    // would be lost. Row 3 moves to 5 because f1 and f2 go in above it, and data() then reads the
    // new title of the same key.
    const QPersistentModelIndex held(model.index(3));
    model.setRows(sidebarRowModelRows({"r", "d1", "f1", "f2", "d2", "d3*"}));
    ASSERT_TRUE(held.isValid());
    EXPECT_EQ(held.row(), 5);
    EXPECT_EQ(held.data().toString(), QStringLiteral("d3 (edited)"));
}

}  // namespace
}  // namespace tolvan::ui::testing
