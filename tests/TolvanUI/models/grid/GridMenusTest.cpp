/*
 * Feeds plain facts to the static functions of GridMenus and compares what comes back: header and
 * cell menus, shown and copied values, filters, the rows a menu acts on and the verb for them.
 * Menus are flattened to title lists first, so a wrong, missing or misplaced entry fails its case.
 * Ids, enabled state and key text are checked apart, for the header menu.
 */
#include "TolvanUI/models/grid/GridMenus.h"

#include <gtest/gtest.h>

#include <QStringList>

#include "TolvanCore/write/GridEdits.h"

namespace tolvan::ui {
namespace {

// Titles in order, "-" for a separator.
QStringList gridMenusTitles(const std::vector<MenuItemData>& items) {
    QStringList titles;
    for (const MenuItemData& item : items)
        titles << (item.kind == MenuItemData::Kind::Separator ? QStringLiteral("-") : item.title);
    return titles;
}

TEST(GridMenus, HeaderMenuByColumn) {
    // The facts are, in order, the column, the column count, the frozen count, the title, whether
    // some columns are hidden and whether distinct values are offered. Both counts include the
    // row-number column 0. With 2 frozen, column 1 gets Unpin and column 2 gets Pin; with 1
    // frozen, column 1 gets Pin.
    const struct Case {
        const char* name;
        GridHeaderMenuFacts facts;
        std::optional<QStringList> titles;  // none: no menu
    } cases[] = {
        {"row-number column", {0, 4, 2, QStringLiteral("#"), false, true}, std::nullopt},
        {"beyond the table", {4, 4, 2, QStringLiteral("id"), false, true}, std::nullopt},
        {"no result column", {2, 4, 2, std::nullopt, false, true}, std::nullopt},
        {"frozen column",
         {1, 4, 2, QStringLiteral("id"), false, false},
         QStringList{"Unpin id", "Copy Column Name", "-", "Hide id"}},
        {"free column",
         {2, 4, 2, QStringLiteral("name"), false, false},
         QStringList{"Pin name", "Copy Column Name", "-", "Hide name"}},
        {"some hidden, distinct offered",
         {3, 4, 2, QStringLiteral("total"), true, true},
         QStringList{"Pin total", "Copy Column Name", "-", "Hide total", "Show All Columns", "-",
                     "Distinct Values of total…"}},
        {"only the row numbers frozen",
         {1, 4, 1, QStringLiteral("id"), false, true},
         QStringList{"Pin id", "Copy Column Name", "-", "Hide id", "-", "Distinct Values of id…"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto menu = GridMenus::headerMenu(c.facts);
        // Has to stop the test on a mismatch, because both optionals are dereferenced below once a
        // menu exists.
        ASSERT_EQ(menu.has_value(), c.titles.has_value());
        if (!menu) continue;
        EXPECT_EQ(gridMenusTitles(*menu), *c.titles);
        for (const MenuItemData& item : *menu) {
            EXPECT_TRUE(item.enabled);
            EXPECT_TRUE(item.keyText.isEmpty());
            if (item.kind != MenuItemData::Kind::Separator) {
                EXPECT_FALSE(item.id.isEmpty());
            }
        }
    }
    // Titles vary with the column name, so the ids are compared here: a frozen column leads with
    // unpin, and distinct stays last even with Show All Columns present.
    const auto frozen = GridMenus::headerMenu({1, 4, 2, QStringLiteral("id"), true, true});
    EXPECT_EQ(frozen->front().id, GridMenus::kUnpin);
    EXPECT_EQ(frozen->back().id, GridMenus::kDistinct);
}

TEST(GridMenus, CellMenuByCell) {
    using Cell = GridCellMenuFacts::Cell;
    using Edit = GridCellMenuFacts::Edit;
    using Verb = GridCellMenuFacts::RowsVerb;
    // A cell is its column name, its value, where nullopt means SQL NULL, and the table it refers
    // to, which adds the Open entry.
    const Cell text{QStringLiteral("name"), std::string("Ada"), std::nullopt};
    const Cell nullCell{QStringLiteral("name"), std::nullopt, std::nullopt};
    const Cell number{QStringLiteral("total"), std::string("12.50"), std::nullopt};
    const Cell reference{QStringLiteral("customer_id"), std::string("7"), QStringLiteral("customers")};
    // The facts are the cell, the number of rows acted on, whether filters are offered, and the
    // edit facts, absent when read-only. Edit says whether the cell can be edited, whether it has
    // a staged edit to revert, and the verb for the rows. Without a cell the filter flag has no
    // effect.
    const struct Case {
        const char* name;
        GridCellMenuFacts facts;
        QStringList titles;
    } cases[] = {
        {"read-only text cell",
         {text, 1, true, std::nullopt},
         {"Filter to Ada", "Exclude Ada", "-", "Copy Value", "Copy as Where", "Copy name as IN (…)", "Copy Row as TSV",
          "Copy Row as JSON"}},
        {"NULL cell",
         {nullCell, 1, true, std::nullopt},
         {"Filter to NULL", "Exclude NULL", "-", "Copy Value", "Copy as Where", "Copy name as IN (…)",
          "Copy Row as TSV", "Copy Row as JSON"}},
        {"numeric cell without filters",
         {number, 3, false, std::nullopt},
         {"Copy Value", "Copy as Where", "Copy total as IN (…)", "Copy 3 Rows as TSV", "Copy 3 Rows as JSON"}},
        {"reference cell",
         {reference, 1, true, std::nullopt},
         {"Open customers Row", "-", "Filter to 7", "Exclude 7", "-", "Copy Value", "Copy as Where",
          "Copy customer_id as IN (…)", "Copy Row as TSV", "Copy Row as JSON"}},
        {"writable cell with a staged edit",
         {text, 1, false, Edit{true, true, Verb::Delete}},
         {"Copy Value", "Copy as Where", "Copy name as IN (…)", "Copy Row as TSV", "Copy Row as JSON", "-", "Edit Cell",
          "Set NULL", "Set DEFAULT", "Revert Cell", "-", "Add Row", "Delete Row"}},
        {"new row: no value items, no revert",
         {std::nullopt, 1, true, Edit{true, false, Verb::Delete}},
         {"Copy Row as TSV", "Copy Row as JSON", "-", "Edit Cell", "Set NULL", "Set DEFAULT", "-", "Add Row",
          "Delete Row"}},
        {"row-number column",
         {std::nullopt, 2, true, Edit{false, false, Verb::Restore}},
         {"Copy 2 Rows as TSV", "Copy 2 Rows as JSON", "-", "Add Row", "Restore 2 Rows"}},
        {"row not in memory, read-only",
         {std::nullopt, 1, true, std::nullopt},
         {"Copy Row as TSV", "Copy Row as JSON"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(gridMenusTitles(GridMenus::cellMenu(c.facts)), c.titles);
    }
}

TEST(GridMenus, DisplayValueCutsAtThirtyCharacters) {
    const std::string thirty(30, 'x');
    // NULL and the text NULL look alike here, so the shown text cannot serve to build a filter.
    // The limit counts characters as read: 29 letters plus one letter with its mark make 30 and
    // stay, and the z after them gives way to the ellipsis.
    const struct Case {
        const char* name;
        std::optional<std::string> value;
        QString shown;
    } cases[] = {
        {"NULL", std::nullopt, QStringLiteral("NULL")},
        {"the text NULL", std::string("NULL"), QStringLiteral("NULL")},
        {"empty", std::string(), QString()},
        {"30 characters", thirty, QString::fromStdString(thirty)},
        {"31 characters", thirty + "y", QString::fromStdString(thirty) + QStringLiteral("…")},
        {"line feeds and tabs", std::string("a\nb\tc"), QStringLiteral("a b c")},
        {"combining marks count once", std::string(29, 'e') + "e\xCC\x81" + "z",
         QString::fromStdString(std::string(29, 'e') + "e\xCC\x81") + QStringLiteral("…")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(GridMenus::displayValue(c.value), c.shown);
    }
    EXPECT_EQ(GridMenus::copiedValue(std::nullopt), QStringLiteral("NULL"));
    EXPECT_EQ(GridMenus::copiedValue(std::string("a\nb")), QStringLiteral("a\nb"));
}

TEST(GridMenus, FiltersCarryTheFullValue) {
    // Forty characters exceed the 30 shown in a menu, so a filter built from the cut text would
    // fail. NULL takes its own operators and no values, since an SQL comparison with NULL is never
    // true.
    const std::string longValue(40, 'q');
    const struct Case {
        const char* name;
        std::optional<std::string> value;
        bool exclude;
        Filter filter;
    } cases[] = {
        {"filter to a value", longValue, false, Filter{"name", Filter::Op::Eq, {longValue}}},
        {"exclude a value", std::string("x"), true, Filter{"name", Filter::Op::Ne, {"x"}}},
        {"filter to NULL", std::nullopt, false, Filter{"name", Filter::Op::IsNull, {}}},
        {"exclude NULL", std::nullopt, true, Filter{"name", Filter::Op::IsNotNull, {}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(GridMenus::filterFor(QStringLiteral("name"), c.value, c.exclude), c.filter);
    }
}

TEST(GridMenus, MenuRowsAndTheRowsVerb) {
    // A row inside the selection, as 4 is in 1, 4, 6, brings the whole selection; row 5 stands
    // alone.
    EXPECT_EQ(GridMenus::menuRows(4, {1, 4, 6}), (std::vector<std::int64_t>{1, 4, 6}));
    EXPECT_EQ(GridMenus::menuRows(5, {1, 4, 6}), (std::vector<std::int64_t>{5}));
    EXPECT_EQ(GridMenus::menuRows(0, {}), (std::vector<std::int64_t>{0}));

    GridEdits edits;
    edits.deleted = {2, 3};
    using Verb = GridCellMenuFacts::RowsVerb;
    // Result rows end at the 10 passed to rowsVerb, so rows 10 and 11 are new and do not count.
    // Restore needs at least one result row and all of them marked: 3 with 10 restores, while 10
    // with 11 deletes.
    const struct Case {
        const char* name;
        std::vector<std::int64_t> rows;
        Verb verb;
    } cases[] = {
        {"one of two marked", {1, 2}, Verb::Delete},
        {"both marked", {2, 3}, Verb::Restore},
        {"marked row and a new row", {3, 10}, Verb::Restore},
        {"only new rows", {10, 11}, Verb::Delete},
        {"unmarked row", {0}, Verb::Delete},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(GridMenus::rowsVerb(c.rows, 10, edits), c.verb);
    }
}

}  // namespace
}  // namespace tolvan::ui
