/*
 * A DBTable is turned into the rows of the structure view, one per column and one per index, in
 * the table's own order. The tests share one table whose keys and index definitions overlap on
 * purpose, and compare the finished display strings.
 */
#include "TolvanUI/models/table/TableStructureRows.h"

#include <gtest/gtest.h>

#include "TolvanCore/db/schema/DBTable.h"

namespace tolvan::ui {
namespace {

DBTable structureOrders() {
    DBTable t;
    t.schema = "public";
    t.name = "orders";
    // Only id has a default, and the third value says whether the column may be null: false
    // becomes "not null".
    t.columns = {
        {"id", "int4", false, "nextval('orders_id_seq'::regclass)", 1},
        {"shop_id", "int4", false, std::nullopt, 2},
        {"customer_id", "int4", true, std::nullopt, 3},
        {"note", "text", true, std::nullopt, 4},
    };
    t.primaryKey = {"id", "shop_id"};
    // The order matters: shop_id is in both keys, and the first one listed is the one its row
    // shows.
    t.foreignKeys = {
        {"orders_customer_fk", {"shop_id", "customer_id"}, "public", "customers", {"shop_id", "id"}},
        {"orders_shop_fk", {"shop_id"}, "public", "shops", {"id"}},
    };
    // The two flags are unique, then primary. The definitions cover a method after USING, a text
    // without USING and an empty text.
    t.indexes = {
        {"orders_pkey",
         {"id", "shop_id"},
         true,
         true,
         "CREATE UNIQUE INDEX orders_pkey ON public.orders USING btree (id, shop_id)"},
        {"orders_note_key", {"note"}, true, false, "CREATE UNIQUE INDEX orders_note_key ON orders USING hash (note)"},
        {"orders_plain", {"customer_id"}, false, false, "a definition without a method"},
        {"orders_empty", {"note"}, false, false, ""},
    };
    return t;
}

TEST(TableStructureRows, ColumnRowsShowKeysTheFirstReferenceAndDefaults) {
    const auto rows = TableStructureRows::columns(structureOrders());
    // An assertion, as the loop below indexes rows by the position of the case.
    ASSERT_EQ(rows.size(), 4u);
    const struct Case {
        const char* name;
        const char* nullability;
        bool key;
        std::optional<QString> reference;
        std::optional<QString> defaultValue;
    } cases[] = {
        {"id", "not null", true, std::nullopt, QStringLiteral("nextval('orders_id_seq'::regclass)")},
        // In two keys: only the first one shows, with both of its referenced columns.
        {"shop_id", "not null", true, QStringLiteral("→ customers.shop_id, id"), std::nullopt},
        {"customer_id", "null", false, QStringLiteral("→ customers.shop_id, id"), std::nullopt},
        {"note", "null", false, std::nullopt, std::nullopt},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.name);
        EXPECT_EQ(rows[i].name, QString::fromLatin1(c.name));
        EXPECT_EQ(rows[i].nullability, QString::fromLatin1(c.nullability));
        EXPECT_EQ(rows[i].primaryKey, c.key);
        // A column shows the whole target of its key and not just its own partner: customer_id
        // points at id, yet its row reads "customers.shop_id, id".
        EXPECT_EQ(rows[i].reference, c.reference);
        EXPECT_EQ(rows[i].defaultValue, c.defaultValue);
    }
    EXPECT_EQ(rows[0].type, QStringLiteral("int4"));
}

// The method is what follows USING in the definition, so "... USING hash (note)" gives "using hash
// (note)". Without USING the whole definition is put after "using ", and an empty one leaves just
// that word and its space.
TEST(TableStructureRows, IndexRowsShowTheirKindAndMethod) {
    const auto rows = TableStructureRows::indexes(structureOrders());
    ASSERT_EQ(rows.size(), 4u);
    const struct Case {
        const char* kind;
        const char* method;
    } cases[] = {
        {"PK", "using btree (id, shop_id)"},  // primary wins over unique
        {"Unique", "using hash (note)"},
        {"", "using a definition without a method"},
        {"", "using "},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(rows[i].name.toStdString());
        EXPECT_EQ(rows[i].kindMark, QString::fromLatin1(cases[i].kind));
        EXPECT_EQ(rows[i].method, QString::fromUtf8(cases[i].method));
    }
    EXPECT_EQ(rows[0].columns, QStringLiteral("id, shop_id"));
    // The full definition stays available beside the shortened method.
    EXPECT_EQ(rows[1].definition, QStringLiteral("CREATE UNIQUE INDEX orders_note_key ON orders USING hash (note)"));
}

// A placeholder knows its schema and name but no columns or indexes, and both lists come back
// empty.
TEST(TableStructureRows, APlaceholderTableHasNoRows) {
    DBTable placeholder;
    placeholder.schema = "public";
    placeholder.name = "gone";
    EXPECT_TRUE(TableStructureRows::columns(placeholder).empty());
    EXPECT_TRUE(TableStructureRows::indexes(placeholder).empty());
}

}  // namespace
}  // namespace tolvan::ui
