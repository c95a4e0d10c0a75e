#include "TolvanCore/records/DBSchema.h"

#include <gtest/gtest.h>

#include "TolvanCore/json/RecordCoding.h"

namespace tolvan {
namespace {

DBTable usersTable() {
    return DBTable{"public", "users", DBTable::Kind::View, 42,
                   {DBColumn{"id", "bigint", false, "nextval('x')", 1}, DBColumn{"name", "text", true, {}, {}}},
                   {"id"}, 16384u};
}

TEST(DBSchemaCoding, RoundTrips) {
    const DBSchema cases[] = {
        {},
        {{usersTable()}, std::vector<std::string>{"read"}, DBKind::postgres()},
        {{DBTable{"main", "t", DBTable::Kind::MaterializedView, {}, {}, {}, {}}}, {}, DBKind::unknown("duckdb")},
        {{}, {}, DBKind::mariadb()},
    };
    for (const auto& c : cases) {
        const std::string text = encodeJson(c);
        SCOPED_TRACE(text);
        EXPECT_EQ(decodeJson<DBSchema>(text), c);
    }
}

TEST(DBSchemaCoding, GoldenText) {
    const DBSchema schema{{usersTable()}, std::nullopt, DBKind::sqlite()};
    EXPECT_EQ(encodeJson(schema),
              R"j({"kind":"sqlite","tables":[{"columns":[{"defaultValue":"nextval('x')","name":"id","nullable":false,)j"
              R"j("number":1,"type":"bigint"},{"name":"name","nullable":true,"type":"text"}],"estimatedRows":42,"foreignKeys":[],)j"
              R"j("kind":"view","name":"users","oid":16384,"primaryKey":["id"],"schema":"public"}]})j");
}

TEST(DBKindCoding, KnownAndUnknownNames) {
    const struct {
        const char* name;
        DBKind kind;
    } cases[] = {
        {"postgres", DBKind::postgres()}, {"sqlite", DBKind::sqlite()},        {"mysql", DBKind::mysql()},
        {"mariadb", DBKind::mariadb()},   {"Postgres", DBKind::unknown("Postgres")}, {"", DBKind::unknown("")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DBKind::fromName(c.name), c.kind);
        EXPECT_EQ(decodeJson<DBKind>(encodeJson(c.kind)), c.kind);
    }
    EXPECT_THROW(decodeJson<DBKind>("3"), DecodeError);
}

}  // namespace
}  // namespace tolvan
