/*
 * Pins down the staging area for changes to a grid: cell edits by row and column, rows marked for
 * deletion, and new rows that have no loaded counterpart. An edit is kept only while it differs
 * from the loaded value, so an empty staging area means there is nothing to write. Deletion marks
 * and cell edits are stored apart, which is why unmarking a row brings its edits back.
 */
#include "TolvanCore/write/GridEdits.h"

#include <unordered_set>

#include <gtest/gtest.h>

namespace tolvan {
namespace {

// A loaded database null, kept distinct from a loaded empty text.
const std::optional<std::string> kNull;

TEST(CellEdit, NullEmptyTextAndDefaultAreDifferentEdits) {
    const CellEdit edits[] = {CellEdit::null(), CellEdit::value(""), CellEdit::defaultValue(), CellEdit::value("x")};
    // The set keeps four entries only if equality separates all four edits. A missing value passed
    // to value() is the same edit as null().
    const std::unordered_set<CellEdit> set(std::begin(edits), std::end(edits));
    EXPECT_EQ(set.size(), 4u);
    EXPECT_EQ(CellEdit::value(std::nullopt), CellEdit::null());
    EXPECT_NE(CellEdit::value(""), CellEdit::null());
    EXPECT_TRUE(CellEdit::defaultValue().isDefault());
}

TEST(GridEdits, StagingAgainstTheLoadedValue) {
    // A default is staged over every loaded value, since what it will produce cannot be compared
    // with the loaded text. Text comparison is by exact case.
    const struct {
        const char* what;
        CellEdit edit;
        std::optional<std::string> loaded;
        bool staged;
    } cases[] = {
        {"null over null", CellEdit::null(), kNull, false},
        {"empty text over null", CellEdit::value(""), kNull, true},
        {"null over empty text", CellEdit::null(), "", true},
        {"same text", CellEdit::value("Ann"), "Ann", false},
        {"other case", CellEdit::value("ann"), "Ann", true},
        {"default over anything", CellEdit::defaultValue(), "now()", true},
        {"default over null", CellEdit::defaultValue(), kNull, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        GridEdits edits;
        edits.set(4, 1, c.edit, c.loaded);
        EXPECT_EQ(edits.edit(4, 1).has_value(), c.staged);
        EXPECT_EQ(edits.isEmpty(), !c.staged);
        if (c.staged) {
            EXPECT_EQ(*edits.edit(4, 1), c.edit);
        }
    }
}

TEST(GridEdits, TypingBackTheLoadedTextUnstagesAndDropsTheRow) {
    GridEdits edits;
    edits.set(2, 0, CellEdit::value("a2"), "a");
    edits.set(2, 1, CellEdit::value("b2"), "b");
    EXPECT_EQ(edits.cells.at(2).size(), 2u);
    // Row 2 still has its edit in column 1, so only the one cell goes. When the second is typed
    // back too, the row's own entry must go, or an empty row would still count as a change.
    edits.set(2, 0, CellEdit::value("a"), "a");
    EXPECT_EQ(edits.cells.at(2).size(), 1u);
    edits.set(2, 1, CellEdit::value("b"), "b");
    EXPECT_FALSE(edits.cells.contains(2));
    EXPECT_TRUE(edits.isEmpty());
    EXPECT_FALSE(edits.isDirty());

    edits.set(3, 0, CellEdit::value("x"), "y");
    edits.clear(3, 5);  // not staged: nothing changes
    EXPECT_TRUE(edits.edit(3, 0).has_value());
    edits.clear(3, 0);
    EXPECT_TRUE(edits.isEmpty());
}

TEST(GridEdits, ToggleDeleteMarksMixedSelectionsAsAWhole) {
    GridEdits edits;
    edits.toggleDelete({3}, {});
    // Row 3 is already marked and 5 is not. Flipping each row would unmark 3, so a mixed selection
    // marks everything, and only a fully marked selection is unmarked.
    edits.toggleDelete({3, 5}, {});
    EXPECT_EQ(edits.deleted, (std::set<std::int64_t>{3, 5}));
    edits.toggleDelete({3, 5}, {});
    EXPECT_TRUE(edits.deleted.empty());
    EXPECT_FALSE(edits.isDeleted(3));
}

TEST(GridEdits, RemovingNewRowsGoesFromTheHighestIndex) {
    GridEdits edits;
    for (const char* name : {"zero", "one", "two"}) edits.insertRow({{0, CellEdit::value(name)}});
    // Removing index 0 first would shift "two" to index 1 and leave index 2 pointing past the end.
    // Going from the highest index down keeps the remaining ones valid. Index 7 does not exist and
    // is ignored.
    edits.toggleDelete({}, {0, 2, 7});
    ASSERT_EQ(edits.inserted.size(), 1u);
    EXPECT_EQ(edits.inserted[0].at(0), CellEdit::value("one"));

    // The returned index is where the new row now sits, ready for setInserted. An index without a
    // row, such as 9, neither adds one nor fails.
    EXPECT_EQ(edits.insertRow(), 1u);
    edits.setInserted(1, 2, CellEdit::defaultValue());
    edits.setInserted(9, 2, CellEdit::value("ignored"));
    EXPECT_EQ(edits.inserted[1].at(2), CellEdit::defaultValue());
    EXPECT_EQ(edits.inserted.size(), 2u);
}

TEST(GridEdits, CountsAndTouchedRows) {
    GridEdits edits;
    edits.set(1, 0, CellEdit::value("x"), "y");
    edits.set(1, 1, CellEdit::value("x"), "y");
    edits.set(4, 0, CellEdit::value("x"), "y");
    edits.toggleDelete({4, 9}, {});
    edits.insertRow();
    // Row 1 edited, row 4 edited and deleted (once), row 9 deleted, one new row.
    EXPECT_EQ(edits.changeCount(), 4);
    // New rows are left out because they have no loaded row number.
    EXPECT_EQ(edits.touchedRows(), (std::set<std::int64_t>{1, 4, 9}));

    // Unmarking brings the row's cell edits back into force.
    edits.toggleDelete({4, 9}, {});
    // Row 9 had only its mark and drops out. Rows 1 and 4 still have edits, and with the new row
    // that makes 3.
    EXPECT_EQ(edits.changeCount(), 3);
    EXPECT_EQ(edits.edit(4, 0), CellEdit::value("x"));

    GridEdits copy = edits;
    EXPECT_EQ(copy, edits);
    // Equal staging areas must hash alike to be usable as keys in hashed containers.
    EXPECT_EQ(std::hash<GridEdits>{}(copy), std::hash<GridEdits>{}(edits));
    // Clearing the copy must leave the original as it was, so the two share no state.
    copy.removeAll();
    EXPECT_TRUE(copy.isEmpty());
    EXPECT_NE(copy, edits);
}

}  // namespace
}  // namespace tolvan
