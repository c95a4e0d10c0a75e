/*
 * Checks how MySQL column metadata and server errors are turned into type names, cell text, links
 * to schema columns, SQLSTATEs and syntax positions. No server is needed: each test builds its
 * input by hand and compares the result with a fixed expectation. The table-driven tests open a
 * trace per row, so a failed expectation names the input it came from. The tests share no state
 * and can run in any order.
 */
#include "TolvanDaemon/drivers/MySQLColumn.h"

#include <gtest/gtest.h>

#include "TolvanDaemon/drivers/MySQLError.h"
#include "TolvanDaemon/drivers/TableOID.h"

namespace tolvan {
namespace {

// The default charset is one that leaves string types as text. Passing 63 instead turns type 253
// from varchar into varbinary, so a case that is about bytes has to pass it.
MySQLColumn column(std::uint8_t type, std::uint16_t charset = 45, std::uint16_t flags = 0) {
    MySQLColumn c;
    c.type = type;
    c.charset = charset;
    c.flags = flags;
    return c;
}

TEST(MySQLColumnTest, NamesEveryTypeFamily) {
    struct Case {
        MySQLColumn column;
        std::string name;
        bool binary;
    };
    // Charset 63 alone does not make a column binary: tinyint and bit carry it and stay
    // non-binary, and type 254 with the enum flag is an enum before it is a binary. The unsigned
    // flag is shown for numbers but left out for year and bit. An unknown type falls back to its
    // number, as in "type 99".
    const std::vector<Case> cases = {
        {column(246), "decimal", false},
        {column(246, 63, MySQLColumn::kUnsignedFlag), "decimal unsigned", false},
        {column(1, 63, MySQLColumn::kUnsignedFlag), "tinyint unsigned", false},
        {column(3), "int", false},
        {column(8), "bigint", false},
        {column(4), "float", false},
        {column(5, 63, MySQLColumn::kUnsignedFlag), "double unsigned", false},
        {column(7), "timestamp", false},
        {column(10), "date", false},
        {column(11), "time", false},
        {column(12), "datetime", false},
        {column(13, 63, MySQLColumn::kUnsignedFlag), "year", false},
        {column(16, 63, MySQLColumn::kUnsignedFlag), "bit", false},
        {column(245), "json", false},
        {column(253), "varchar", false},
        {column(253, 63), "varbinary", true},
        {column(15, 63), "varbinary", true},
        {column(252), "text", false},
        {column(252, 63), "blob", true},
        {column(254), "char", false},
        {column(254, 63), "binary", true},
        {column(254, 63, MySQLColumn::kEnumFlag), "enum", false},
        {column(254, 45, MySQLColumn::kSetFlag), "set", false},
        {column(255), "geometry", true},
        {column(6), "null", false},
        {column(99), "type 99", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.column.typeName(), c.name);
        EXPECT_EQ(c.column.isBinary(), c.binary);
    }
}

TEST(MySQLColumnTest, TurnsValuesIntoText) {
    struct Case {
        std::string label;
        MySQLColumn column;
        std::string bytes;
        std::string text;
    };
    // Binary values become \x and lowercase hex, so an empty one is still "\x". Bit values are
    // read as a big-endian number: bytes 01 00 give 1 * 256 + 0 = 256. In text an invalid byte
    // becomes U+FFFD. The explicit lengths matter where a literal holds a zero byte, since the
    // string would otherwise end there.
    const std::vector<Case> cases = {
        {"varbinary", column(253, 63), std::string("\x00\xff", 2), "\\x00ff"},
        {"empty blob", column(252, 63), "", "\\x"},
        {"varchar with bad bytes", column(253), std::string("a\xff", 2), "a\xEF\xBF\xBD"},
        {"bit 5", column(16, 63), "\x05", "5"},
        {"bit 256", column(16, 63), std::string("\x01\x00", 2), "256"},
        {"enum", column(254, 63, MySQLColumn::kEnumFlag), "red", "red"},
        {"text", column(252), "héllo", "héllo"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(c.column.cellText(c.bytes), c.text);
    }
}

TEST(MySQLColumnTest, PointsResultColumnsAtTheirSchemaColumns) {
    MySQLColumn named = column(3);
    named.schema = "shop";
    named.orgTable = "orders";
    // The upper-case name must give the same column number as "id", so the lookup ignores case.
    // The alias in name plays no part in it.
    named.orgName = "ID";
    named.name = "order_id";
    const QueryResult::Column result = named.resultColumn();
    EXPECT_EQ(result.name, "order_id");
    EXPECT_EQ(result.sourceTable, tableOID("shop", "orders"));
    EXPECT_EQ(result.sourceColumn, mysqlColumnNumber("id"));
    EXPECT_GE(*result.sourceColumn, 0);

    // A computed column has a schema but no original table or column, so the schema alone must not
    // produce a source.
    MySQLColumn computed = column(8);
    computed.schema = "shop";
    computed.name = "count(*)";
    EXPECT_FALSE(computed.resultColumn().sourceTable);
    EXPECT_FALSE(computed.resultColumn().sourceColumn);
}

TEST(MySQLColumnTest, WritesFloatingPointShortestAndExact) {
    // Whole numbers keep a ".0" so they still read as floating point, and exponents have a sign
    // and at least two digits.
    const std::vector<std::pair<double, std::string>> doubles = {
        {1.0, "1.0"}, {0.1, "0.1"}, {1e16, "1e+16"}, {1e-05, "1e-05"}, {-2.5, "-2.5"}, {123456.0, "123456.0"}};
    for (const auto& [value, text] : doubles) {
        SCOPED_TRACE(text);
        EXPECT_EQ(doubleText(value), text);
    }
    EXPECT_EQ(floatText(0.1f), "0.1");
    EXPECT_EQ(floatText(3.0f), "3.0");
}

TEST(MySQLErrorTest, MapsServerCodesOntoSqlstates) {
    struct Case {
        unsigned code;
        std::string serverState;
        std::string sqlstate;
        std::string detail;
    };
    // The code decides before the server's state does: 1064, 1227, 1203 and 1226 all arrive with
    // 42000 but map to three different SQLSTATEs. The detail keeps the server's own code and
    // state. With an unknown code and no state the result is HY000, and the detail drops the
    // parentheses.
    const std::vector<Case> cases = {
        {1317, "70100", "57014", "mysql error 1317 (70100)"}, {1969, "70100", "57014", "mysql error 1969 (70100)"},
        {1045, "28000", "28000", "mysql error 1045 (28000)"}, {1146, "42S02", "42P01", "mysql error 1146 (42S02)"},
        {1064, "42000", "42601", "mysql error 1064 (42000)"}, {1062, "23000", "23505", "mysql error 1062 (23000)"},
        {1452, "23000", "23503", "mysql error 1452 (23000)"}, {1792, "25006", "25006", "mysql error 1792 (25006)"},
        {1227, "42000", "42501", "mysql error 1227 (42000)"}, {1205, "HY000", "55P03", "mysql error 1205 (HY000)"},
        {1366, "22007", "22007", "mysql error 1366 (22007)"}, {9999, "", "HY000", "mysql error 9999"},
        {1040, "08004", "53300", "mysql error 1040 (08004)"}, {1203, "42000", "53300", "mysql error 1203 (42000)"},
        {1226, "42000", "53300", "mysql error 1226 (42000)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        const DBError error = MySQLError::fromServer(c.code, c.serverState, "text");
        EXPECT_EQ(error.sqlstate, c.sqlstate);
        EXPECT_EQ(error.detail, c.detail);
        EXPECT_EQ(error.message, "text");
    }
}

TEST(MySQLErrorTest, FindsTheSyntaxPositionInTheStatement) {
    const auto syntax = [](const std::string& near) {
        return "You have an error in your SQL syntax; check the manual that corresponds to your MariaDB server "
               "version for the right syntax to use near '" +
               near + "' at line 1";
    };
    struct Case {
        std::string message;
        std::string sql;
        std::optional<std::int64_t> position;
    };
    // Positions start at 1 and count characters, not bytes: in "select é frm t" the fragment is at
    // 10, though its byte position is 11. An empty fragment means the end of the input, so the 13
    // characters of "select * from" give 14. A fragment that is not in the statement gives no
    // position.
    const std::vector<Case> cases = {
        {syntax("selct 1"), "selct 1", 1},
        {syntax(""), "select * from", 14},
        {syntax("frm t"), "select é frm t", 10},
        {syntax("elsewhere"), "select 1", std::nullopt},
        {"no fragment here", "select 1", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql);
        EXPECT_EQ(MySQLError::syntaxPosition(c.message, c.sql), c.position);
    }
}

}  // namespace
}  // namespace tolvan
