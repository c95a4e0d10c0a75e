/*
 * Checks that foreign keys survive JSON coding, both alone and as part of the table that owns
 * them.
 */
#include "TolvanCore/db/schema/DBForeignKey.h"

#include <gtest/gtest.h>

#include "TolvanCore/db/schema/DBTable.h"
#include "TolvanCore/json/RecordCoding.h"

namespace tolvan {
namespace {

TEST(DBForeignKeyCoding, RoundTripsAndGoldenText) {
    // The cases include a two-column key with an empty referenced column name and a default-built
    // key, so empty values must come back unchanged.
    const DBForeignKey cases[] = {
        {"orders_customer_fk", {"customer_id"}, "public", "customers", {"id"}},
        {"t_fk0", {"a", "b"}, "main", "u", {"x", ""}},
        {},
    };
    for (const auto& c : cases) {
        const std::string text = encodeJson(c);
        SCOPED_TRACE(text);
        EXPECT_EQ(decodeJson<DBForeignKey>(text), c);
    }
    EXPECT_EQ(encodeJson(cases[0]), R"({"columns":["customer_id"],"name":"orders_customer_fk",)"
                                    R"("referencedColumns":["id"],"referencedSchema":"public",)"
                                    R"("referencedTable":"customers"})");
    // A key that says nothing about the table it refers to is refused.
    EXPECT_THROW(decodeJson<DBForeignKey>(R"({"name":"x","columns":[]})"), DecodeError);
}

TEST(DBForeignKeyCoding, TablesCarryTheirKeys) {
    // The key list is required: a table without it is not a table the box sent.
    EXPECT_THROW(decodeJson<DBTable>(R"({"schema":"s","name":"t","kind":"table","columns":[],"primaryKey":[]})"),
                 DecodeError);
    // The last member holds the foreign keys; comparing whole tables proves that they travel with
    // the table.
    DBTable withKey{"s", "t", DBTable::Kind::Table, {}, {}, {}, {{"fk", {"a"}, "s", "u", {"id"}}}};
    EXPECT_EQ(decodeJson<DBTable>(encodeJson(withKey)), withKey);
}

}  // namespace
}  // namespace tolvan
