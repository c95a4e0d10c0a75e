/*
 * Checks how loaded values, staged edits and inserted rows combine into what a cell shows, and
 * when a cell can open the row it refers to. One small result and one set of edits are built
 * first; a table then reads single cells through CellContent::of, and the last checks put
 * canOpenReference to the loaded data alone.
 */
#include "TolvanUI/models/grid/CellContent.h"

#include <gtest/gtest.h>

#include "TolvanCore/write/GridEdits.h"
#include "TolvanUI/models/grid/GridData.h"

namespace tolvan::ui {
namespace {

TEST(CellContent, ShowsValuesEditsAndNewRows) {
    QueryResult::Column id{"id", "int4", std::nullopt, std::nullopt, std::nullopt};
    QueryResult::Column owner{"owner", "int4", QueryResult::ForeignKey{"public", "users", "id"}, std::nullopt,
                              std::nullopt};
    GridData data({id, owner}, {{std::string("1"), std::string("7")}, {std::string("2"), std::nullopt}}, {});
    GridEdits edits;
    edits.set(0, 0, CellEdit::value(std::string("10")), std::string("1"));
    edits.set(1, 0, CellEdit::defaultValue(), std::string("2"));
    // The new row is read as row 2 below, right after the two loaded rows, while setInserted
    // counts new rows from 0. Its column 0 stays unset and so reads as DEFAULT.
    edits.insertRow();
    edits.setInserted(0, 1, CellEdit::value(std::string("9")));

    const struct Case {
        const char* name;
        std::int64_t row;
        std::int64_t index;
        // Cells that exist carry true as their last field, even with no value to show; a missing
        // row or column compares equal to a default CellContent.
        CellContent expected;
    } cases[] = {
        {"loaded value", 0, 1, {std::string("7"), std::nullopt, true}},
        {"staged value", 0, 0, {std::string("10"), CellEdit::value(std::string("10")), true}},
        {"staged DEFAULT shows no value", 1, 0, {std::nullopt, CellEdit::defaultValue(), true}},
        {"NULL", 1, 1, {std::nullopt, std::nullopt, true}},
        {"no such column", 0, 5, {}},
        {"new row, unset column is DEFAULT", 2, 0, {std::nullopt, CellEdit::defaultValue(), true}},
        {"new row, set column", 2, 1, {std::string("9"), CellEdit::value(std::string("9")), true}},
        {"past the new rows", 3, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CellContent::of(data, edits, c.row, c.index), c.expected);
    }

    EXPECT_TRUE(CellContent::canOpenReference(data, 0, 1, true));
    EXPECT_FALSE(CellContent::canOpenReference(data, 0, 1, false)) << "the owner opens no references";
    EXPECT_FALSE(CellContent::canOpenReference(data, 1, 1, true)) << "NULL points nowhere";
    EXPECT_FALSE(CellContent::canOpenReference(data, 0, 0, true)) << "no reference on the column";
    EXPECT_FALSE(CellContent::canOpenReference(data, 2, 1, true)) << "new rows are never reference cells";
}

}  // namespace
}  // namespace tolvan::ui
