/*
 * Checks the texts a RowDetail gives for one database row: its JSON copy, the wording for a
 * foreign key, and a value clipped to a number of lines.
 */
#include "TolvanUI/models/cards/RowDetail.h"

#include <gtest/gtest.h>

namespace tolvan::ui {
namespace {

QueryResult::Column column(const char* name, const char* type = "text") {
    QueryResult::Column c;
    c.name = name;
    c.type = type;
    return c;
}

TEST(RowDetail, JsonCopyKeepsNullsSortsKeysAndTheFirstOfTwoNames) {
    RowDetail row;
    row.columns = {column("name"), column("id", "int4"), column("note"), column("name")};
    // Values pair with columns by position. The first and fourth columns are both called name and
    // the JSON keeps Ada; the int4 value 7 stays a quoted string.
    row.values = {std::string("Ada\n\"Countess\""), std::string("7"), std::nullopt, std::string("second")};
    EXPECT_EQ(row.jsonText(), QStringLiteral("[\n  {\n    \"id\": \"7\",\n    \"name\": \"Ada\\n\\\"Countess\\\"\",\n"
                                             "    \"note\": null\n  }\n]"));
}

TEST(RowDetail, ReferenceTextsAndClippedValues) {
    QueryResult::Column owner = column("owner_id", "int8");
    owner.references = QueryResult::ForeignKey{"public", "users", "id"};
    EXPECT_EQ(RowDetail::referenceHelp(owner, "42"), QStringLiteral("Open users 42."));
    EXPECT_EQ(RowDetail::referenceLabel(owner, "42"), QStringLiteral("owner_id = 42"));
    const QString ten = QStringLiteral("1\n2\n3\n4\n5\n6\n7\n8\n9\n10");
    // The cut falls before the eighth line break, so the result ends in 8 with no newline and no
    // mark for the two lines dropped.
    EXPECT_EQ(RowDetail::clippedLines(ten, 8), QStringLiteral("1\n2\n3\n4\n5\n6\n7\n8"));
    EXPECT_EQ(RowDetail::clippedLines(QStringLiteral("short"), 8), QStringLiteral("short"));
}

}  // namespace
}  // namespace tolvan::ui
