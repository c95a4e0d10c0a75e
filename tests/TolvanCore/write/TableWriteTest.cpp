/*
 * Checks how edits staged in a grid become SQL. A Grid fixture plays the loaded rows and hands
 * them to TableWrite::statements() through two callbacks, one that finds a row and one that tells
 * whether a cell is shortened. The result is either an ordered list of statements or one refusal
 * with its reason. Each UPDATE here finds its row by the loaded key and also compares the loaded
 * values of the other edited cells, so a row changed meanwhile matches nothing. Where a dialect
 * gives no RETURNING clause, Refetch builds the SELECT that reads the written rows back by key.
 */
#include "TolvanCore/write/TableWrite.h"

#include <gtest/gtest.h>

#include "TolvanCore/json/RecordCoding.h"
#include "TolvanCore/write/EditTarget.h"
#include "TolvanCore/write/GridEdits.h"

namespace tolvan {
namespace {

using Row = TableWrite::Row;
using Params = std::vector<std::optional<std::string>>;
using Blobs = std::optional<std::vector<std::int64_t>>;
// Stands for SQL NULL in rows and parameters. It differs from the empty text, which is a real
// value, even for a key.
const std::optional<std::string> kNoValue;

// The key is a list of column positions, so {0} makes id the key. The types run parallel to the
// column names.
EditTarget users(SQLDialect dialect, std::string schema = "public") {
    return EditTarget{std::move(schema), "users", {"id", "name", "email"}, {"int4", "text", "text"}, {0}, dialect};
}

// The grid's loaded rows, with the cells it holds only shortened.
struct Grid {
    std::map<std::int64_t, Row> rows;
    std::set<std::pair<std::int64_t, std::int64_t>> clipped;

    // The callback captures this and returns a pointer into rows, so the Grid must outlive it and
    // rows must keep the entry while the pointer is in use. A null pointer means the row is not
    // loaded.
    TableWrite::RowSource source() const {
        return [this](std::int64_t r) -> const Row* {
            const auto it = rows.find(r);
            return it == rows.end() ? nullptr : &it->second;
        };
    }
    // Like source(), this borrows the Grid; the pair is row first, then column, both counted from
    // zero.
    TableWrite::ClipCheck clips() const {
        return [this](std::int64_t r, std::int64_t c) { return clipped.contains({r, c}); };
    }
    std::expected<std::vector<WriteStatement>, TableWrite::Refused> build(const EditTarget& target,
                                                                          const GridEdits& edits) const {
        return TableWrite::statements(target, edits, source(), clips());
    }
};

// Row 1 has a NULL name and row 2 an empty key text, the two values most easily mixed up: NULL
// needs IS NULL in a check, while "" is bound like other text.
const Grid kGrid{{{0, {"7", "Ann", "ann@x"}}, {1, {"8", kNoValue, "bo@x"}}, {2, {"", "Empty", kNoValue}}}, {}};

// The parameters follow the markers: the new value "Anna", the key "7", then the loaded "Ann" as
// the check. SQLite drops the schema when it is main but keeps aux, and the MySQL family gets bare
// markers and no RETURNING.
TEST(TableWrite, TheWorkedExampleInEveryDialect) {
    GridEdits edits;
    edits.set(0, 1, CellEdit::value("Anna"), "Ann");
    const struct {
        SQLDialect dialect;
        std::string schema;
        std::string sql;
    } cases[] = {
        {SQLDialect::postgres, "public",
         R"(UPDATE "public"."users" SET "name" = $1 WHERE "id" = $2 AND "name" = $3 RETURNING "id", "name", "email")"},
        {SQLDialect::sqlite, "main",
         R"(UPDATE "users" SET "name" = ?1 WHERE "id" = ?2 AND "name" = ?3 RETURNING "id", "name", "email")"},
        {SQLDialect::sqlite, "aux",
         R"(UPDATE "aux"."users" SET "name" = ?1 WHERE "id" = ?2 AND "name" = ?3 RETURNING "id", "name", "email")"},
        {SQLDialect::mysql, "shop", "UPDATE `shop`.`users` SET `name` = ? WHERE `id` = ? AND `name` = ?"},
        {SQLDialect::mariadb, "shop", "UPDATE `shop`.`users` SET `name` = ? WHERE `id` = ? AND `name` = ?"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sql);
        const auto statements = kGrid.build(users(c.dialect, c.schema), edits);
        ASSERT_TRUE(statements.has_value()) << statements.error().reason;
        // The last two fields say that the statement must hit one row and give the label, here the
        // key value 7.
        EXPECT_EQ(*statements, (std::vector<WriteStatement>{{c.sql, {"Anna", "7", "Ann"}, true, "7"}}));
    }
}

// Edits are staged out of order on purpose. Statements come out as deletes, then updates by
// ascending row, then inserts in the order they were added.
TEST(TableWrite, StatementsInOrder) {
    GridEdits edits;
    edits.set(1, 1, CellEdit::value("Bo"), kNoValue);
    edits.set(0, 2, CellEdit::null(), "ann@x");
    // DEFAULT is written into the SQL and binds nothing, so the NULL for email takes $1 although
    // name stands before it in SET.
    edits.set(0, 1, CellEdit::defaultValue(), "Ann");
    edits.set(2, 1, CellEdit::value("gone"), "Empty");
    edits.toggleDelete({2}, {});
    // Cells are given in the order 1, 2, 0, but the INSERT lists name before email. The column
    // left at its default is omitted, and when no column remains the statement turns into DEFAULT
    // VALUES.
    edits.insertRow({{1, CellEdit::value("New")}, {2, CellEdit::null()}, {0, CellEdit::defaultValue()}});
    edits.insertRow({{0, CellEdit::defaultValue()}});
    // Column 7 lies outside the three columns of the target and is dropped without a refusal, so
    // just name is inserted.
    edits.insertRow({{1, CellEdit::value("outside")}, {7, CellEdit::value("no such column")}});

    const auto pg = kGrid.build(users(SQLDialect::postgres), edits);
    ASSERT_TRUE(pg.has_value()) << pg.error().reason;
    const std::string returning = R"( RETURNING "id", "name", "email")";
    const std::vector<WriteStatement> expected = {
        // The edited row that is also deleted yields only its DELETE; an empty key value labels it "".
        {R"(DELETE FROM "public"."users" WHERE "id" = $1)", {""}, true, ""},
        // Markers run through SET, then the key, then the checks; a loaded NULL checks with IS NULL.
        {R"(UPDATE "public"."users" SET "name" = DEFAULT, "email" = $1 WHERE "id" = $2 AND "name" = $3 AND "email" = $4)" +
             returning,
         {kNoValue, "7", "Ann", "ann@x"},
         true,
         "7"},
        {R"(UPDATE "public"."users" SET "name" = $1 WHERE "id" = $2 AND "name" IS NULL)" + returning,
         {"Bo", "8"},
         true,
         "8"},
        {R"(INSERT INTO "public"."users" ("name", "email") VALUES ($1, $2))" + returning,
         {"New", kNoValue},
         false,
         "new row 1"},
        {R"(INSERT INTO "public"."users" DEFAULT VALUES)" + returning, {}, false, "new row 2"},
        {R"(INSERT INTO "public"."users" ("name") VALUES ($1))" + returning, {"outside"}, false, "new row 3"},
    };
    EXPECT_EQ(*pg, expected);

    // MySQL: bare markers, no RETURNING, and the empty insert in its own form.
    GridEdits mysqlEdits;
    mysqlEdits.insertRow();
    const auto my = kGrid.build(users(SQLDialect::mysql, "shop"), mysqlEdits);
    ASSERT_TRUE(my.has_value());
    EXPECT_EQ(*my, (std::vector<WriteStatement>{{"INSERT INTO `shop`.`users` () VALUES ()", {}, false, "new row 1"}}));
}

TEST(TableWrite, LabelsAndKeys) {
    // The key order {1, 0} differs from the column order. Conditions and labels follow the key, b
    // before a, while RETURNING keeps a, b, v.
    EditTarget target{"main", "pairs", {"a", "b", "v"}, {"text", "text", "text"}, {1, 0}, SQLDialect::sqlite};
    const Grid grid{{{0, {"1", "2", "x"}}, {1, {"3", "", "y"}}}, {}};
    GridEdits edits;
    edits.set(0, 2, CellEdit::value("z"), "x");
    // Row 1 has an empty b. In a key of several columns the label still names each part, giving
    // "b=, a=3".
    edits.toggleDelete({1}, {});
    const auto statements = grid.build(target, edits);
    ASSERT_TRUE(statements.has_value());
    EXPECT_EQ(*statements,
              (std::vector<WriteStatement>{
                  {R"(DELETE FROM "pairs" WHERE "b" = ?1 AND "a" = ?2)", {"", "3"}, true, "b=, a=3"},
                  {R"(UPDATE "pairs" SET "v" = ?1 WHERE "b" = ?2 AND "a" = ?3 AND "v" = ?4 RETURNING "a", "b", "v")",
                   {"z", "2", "1", "x"},
                   true,
                   "b=2, a=1"},
              }));

    // A one-column key holding the empty text labels the update by its row number.
    GridEdits update;
    update.set(2, 1, CellEdit::value("E"), "Empty");
    // Rows are counted from zero inside and from one in texts, so index 2 reads "row 3".
    EXPECT_EQ(kGrid.build(users(SQLDialect::postgres), update)->front().label, "row 3");

    // Quote characters inside names are doubled.
    EditTarget odd{"we\"ird", "t`x", {"i\"d", "n`m"}, {"int", "text"}, {0}, SQLDialect::postgres};
    const Grid oddGrid{{{0, {"1", "a"}}}, {}};
    GridEdits oddEdit;
    oddEdit.set(0, 1, CellEdit::value("b"), "a");
    EXPECT_EQ(oddGrid.build(odd, oddEdit)->front().sql,
              R"(UPDATE "we""ird"."t`x" SET "n`m" = $1 WHERE "i""d" = $2 AND "n`m" = $3 RETURNING "i""d", "n`m")");
    // Just the dialect's own quote character is doubled. Postgres writes i"d as "i""d" and leaves
    // the backtick in n`m alone; MySQL does the reverse.
    odd.dialect = SQLDialect::mysql;
    EXPECT_EQ(oddGrid.build(odd, oddEdit)->front().sql,
              "UPDATE `we\"ird`.`t``x` SET `n``m` = ? WHERE `i\"d` = ? AND `n``m` = ?");
}

// Postgres has no = operator for json or point, and an array of json lacks one for the same
// reason, so these are compared as text. jsonb has equality and stays plain.
TEST(TableWrite, PostgresComparesTypesWithoutEqualityAsText) {
    EditTarget target{"public",
                      "docs",
                      {"id", "a", "b", "c", "d"},
                      {"int", "json", "json[]", "jsonb", "point"},
                      {0},
                      SQLDialect::postgres};
    const Grid grid{{{0, {"1", "{}", "{}", "{}", "(1,2)"}}}, {}};
    GridEdits edits;
    // Four assignments take $1 to $4, the key takes $5 and the four checks take $6 to $9, in
    // column order.
    for (std::int64_t c = 1; c <= 4; ++c) edits.set(0, c, CellEdit::value("x"), "y");
    EXPECT_EQ(
        grid.build(target, edits)->front().sql,
        R"(UPDATE "public"."docs" SET "a" = $1, "b" = $2, "c" = $3, "d" = $4 WHERE "id" = $5 AND )"
        R"("a"::text = $6 AND "b"::text = $7 AND "c" = $8 AND "d"::text = $9 RETURNING "id", "a", "b", "c", "d")");
}

// Engines that store a value differently from the text the grid shows get a
// comparison that matches the stored value, so an unchanged row is found.
TEST(TableWrite, FloatsAndBlobsCompareAsStored) {
    // A MySQL FLOAT holds fewer digits than the decimal text compares with, so 3.14159 may not
    // equal its own stored value. The condition tries the value cast to FLOAT and the column cast
    // to text, and therefore binds the loaded text twice: five parameters for one assignment, one
    // key and one check. Blob positions count from zero in the parameter list, so {1, 2} means the
    // key and the check, while the new value "2.5" at 0 is not hex text and stays text.
    const struct {
        const char* what;
        SQLDialect dialect;
        std::string keyType;
        std::string valueType;
        Row loaded;
        std::string sql;
        Params params;
        Blobs blobs;
    } cases[] = {
        {"mysql float key and value",
         SQLDialect::mysql,
         "float",
         "float unsigned",
         {"1.5", "3.14159"},
         "UPDATE `s`.`t` SET `v` = ? WHERE (`k` = CAST(? AS FLOAT) OR CAST(`k` AS CHAR) = ?) AND "
         "(`v` = CAST(? AS FLOAT) OR CAST(`v` AS CHAR) = ?)",
         {"2.5", "1.5", "1.5", "3.14159", "3.14159"},
         std::nullopt},
        {"mariadb double stays plain",
         SQLDialect::mariadb,
         "int",
         "double",
         {"1", "0.1"},
         "UPDATE `s`.`t` SET `v` = ? WHERE `k` = ? AND `v` = ?",
         {"2.5", "1", "0.1"},
         std::nullopt},
        {"mysql binary key",
         SQLDialect::mysql,
         "binary",
         "varbinary",
         {"\\x00ff", "\\x"},
         "UPDATE `s`.`t` SET `v` = ? WHERE `k` = ? AND `v` = ?",
         {"2.5", "\\x00ff", "\\x"},
         std::vector<std::int64_t>{1, 2}},
        {"sqlite blob key; a non-hex value is text",
         SQLDialect::sqlite,
         "BLOB",
         "blob",
         {"\\x0A0b", "plain"},
         R"(UPDATE "s"."t" SET "v" = ?1 WHERE "k" = ?2 AND "v" = ?3 RETURNING "k", "v")",
         {"2.5", "\\x0A0b", "plain"},
         std::vector<std::int64_t>{1}},
        {"postgres bytea reads its hex text itself",
         SQLDialect::postgres,
         "bytea",
         "bytea",
         {"\\x00", "\\x01"},
         R"(UPDATE "s"."t" SET "v" = $1 WHERE "k" = $2 AND "v" = $3 RETURNING "k", "v")",
         {"2.5", "\\x00", "\\x01"},
         std::nullopt},
        {"sqlite real stays plain",
         SQLDialect::sqlite,
         "integer",
         "real",
         {"1", "0.5"},
         R"(UPDATE "s"."t" SET "v" = ?1 WHERE "k" = ?2 AND "v" = ?3 RETURNING "k", "v")",
         {"2.5", "1", "0.5"},
         std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const EditTarget target{"s", "t", {"k", "v"}, {c.keyType, c.valueType}, {0}, c.dialect};
        const Grid grid{{{0, c.loaded}}, {}};
        GridEdits edits;
        // The third argument is the value the cell was loaded with; it returns as the last
        // parameter, the check.
        edits.set(0, 1, CellEdit::value("2.5"), c.loaded[1]);
        const auto statements = grid.build(target, edits);
        ASSERT_TRUE(statements.has_value());
        // front() on an empty vector is undefined, so the size is asserted first.
        ASSERT_EQ(statements->size(), 1u);
        EXPECT_EQ(statements->front().sql, c.sql);
        EXPECT_EQ(statements->front().params, c.params);
        EXPECT_EQ(statements->front().blobParams, c.blobs);
    }

    // A blob typed into a binary column is written as bytes; a delete by a blob key binds it as one.
    const EditTarget blobs{"main", "files", {"hash", "data"}, {"blob", "blob"}, {0}, SQLDialect::sqlite};
    const Grid grid{{{0, {"\\xab", kNoValue}}}, {}};
    GridEdits edits;
    // "\\x" with no digits still counts as a blob, one of zero bytes, so both inserted values are
    // listed.
    edits.insertRow({{0, CellEdit::value("\\xcd")}, {1, CellEdit::value("\\x")}});
    edits.toggleDelete({0}, {});
    const auto statements = grid.build(blobs, edits);
    ASSERT_TRUE(statements.has_value());
    ASSERT_EQ(statements->size(), 2u);
    // The delete comes first although it was staged after the insert. Its one parameter is the
    // key, at position 0.
    EXPECT_EQ((*statements)[0].blobParams, (std::vector<std::int64_t>{0}));
    EXPECT_EQ((*statements)[1].blobParams, (std::vector<std::int64_t>{0, 1}));
}

// Each case must be refused with one exact reason. Where several reasons apply at once, the case
// also fixes which check wins.
TEST(TableWrite, Refusals) {
    GridEdits clippedName;
    clippedName.set(0, 1, CellEdit::value("x"), "Ann");
    GridEdits defaultEdit;
    defaultEdit.set(0, 1, CellEdit::defaultValue(), "Ann");
    GridEdits notLoaded;
    notLoaded.set(5, 1, CellEdit::value("x"), "y");
    GridEdits deleteNotLoaded;
    deleteNotLoaded.toggleDelete({9}, {});
    GridEdits nullKey;
    nullKey.toggleDelete({3}, {});
    GridEdits keyEdit;
    keyEdit.set(0, 0, CellEdit::value("70"), "7");
    // Holds two problems: an update of row 5, which is not loaded, and a delete of row 3, which
    // has no key. Deletes are examined first, so the answer names row 4 in one-based counting, not
    // row 6.
    GridEdits deleteFirst = notLoaded;
    deleteFirst.toggleDelete({3}, {});
    GridEdits defaultBeforeKey;
    // Row 3 also has a NULL key, yet the refused default is the reason reported.
    defaultBeforeKey.set(3, 1, CellEdit::defaultValue(), "z");

    Grid grid = kGrid;
    // Adds a row that is loaded but has a NULL key, so the refusal differs from that for a row
    // that is not loaded.
    grid.rows[3] = {kNoValue, "z", kNoValue};
    Grid clipped = kGrid;
    // The name in row 0 counts as shortened. Its held text would not equal the stored value, so
    // the check could not find the row.
    clipped.clipped = {{0, 1}};
    Grid clippedKey = kGrid;
    // Key and edited cell are both shortened, which shows that the key is tested before the cell.
    clippedKey.clipped = {{0, 0}, {0, 1}};
    EditTarget keyless = users(SQLDialect::postgres);
    // Without a key the build is refused even when nothing is staged.
    keyless.key.clear();

    const struct {
        const char* what;
        // The table refers to the grids and does not copy them, so they are locals declared before
        // it. Targets and edits are held by value.
        const Grid& grid;
        EditTarget target;
        GridEdits edits;
        std::string reason;
    } cases[] = {
        {"no key, nothing staged", grid, keyless, GridEdits{}, "There is no key, so rows cannot be told apart."},
        {"update of an evicted row", grid, users(SQLDialect::postgres), notLoaded,
         "Row 6 is not loaded. Scroll to it."},
        {"delete of an evicted row", grid, users(SQLDialect::postgres), deleteNotLoaded,
         "Row 10 is not loaded. Scroll to it."},
        {"deletions are checked first", grid, users(SQLDialect::postgres), deleteFirst, "Row 4 has no key value."},
        {"default on sqlite", grid, users(SQLDialect::sqlite), defaultEdit,
         "Row 1: name cannot be set to its default here. Type the value."},
        {"default refusal before the key", grid, users(SQLDialect::sqlite), defaultBeforeKey,
         "Row 4: name cannot be set to its default here. Type the value."},
        {"clipped edited cell", clipped, users(SQLDialect::postgres), clippedName,
         "Row 1: name is longer than the grid holds. Edit it in SQL."},
        {"clipped key before clipped cell", clippedKey, users(SQLDialect::postgres), clippedName,
         "Row 1: its key is longer than the grid holds."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto statements = c.grid.build(c.target, c.edits);
        // error() may be read only when there is no value, hence the assertion before it.
        ASSERT_FALSE(statements.has_value());
        EXPECT_EQ(statements.error().reason, c.reason);
    }

    // Editing a key cell is an assignment; the key condition uses the loaded key and no check repeats it.
    const auto edited = grid.build(users(SQLDialect::postgres), keyEdit);
    ASSERT_TRUE(edited.has_value());
    EXPECT_EQ(edited->front().sql,
              R"(UPDATE "public"."users" SET "id" = $1 WHERE "id" = $2 RETURNING "id", "name", "email")");
    // No edits with a usable key is a success with an empty list, not a refusal.
    EXPECT_TRUE(kGrid.build(users(SQLDialect::postgres), GridEdits{})->empty());
}

// A row is read back by the key it has after the write. Row 0 keeps (1, 2), row 1 moves to (3,
// 40), and row 2 cannot be looked up because part of its key turns NULL. Of the three inserts just
// the first gives both key parts.
TEST(TableWrite, Refetch) {
    const Grid grid{{{0, {"1", "2", "x"}}, {1, {"3", "4", "y"}}, {2, {"5", "6", "z"}}}, {}};
    EditTarget target{"shop", "pairs", {"a", "b", "v"}, {"int", "int", "text"}, {0, 1}, SQLDialect::mariadb};
    GridEdits edits;
    edits.set(0, 2, CellEdit::value("w"), "x");   // key unchanged
    edits.set(1, 1, CellEdit::value("40"), "4");  // key changed
    edits.set(2, 0, CellEdit::null(), "5");       // key set to NULL: unknown
    edits.insertRow({{
                         0,
                         CellEdit::value("7"),
                     },
                     {1, CellEdit::value("8")}});
    edits.insertRow({{0, CellEdit::value("9")}});  // b filled by the database
    edits.insertRow({{0, CellEdit::value("9")}, {1, CellEdit::defaultValue()}});

    const auto refetch = TableWrite::Refetch::make(target, edits, grid.source());
    ASSERT_TRUE(refetch.has_value());
    EXPECT_EQ(refetch->sql,
              "SELECT `a`, `b`, `v` FROM `shop`.`pairs` WHERE (`a` = ? AND `b` = ?) OR "
              "(`a` = ? AND `b` = ?) OR (`a` = ? AND `b` = ?)");
    // Updated rows come before inserted ones, and within a row the values follow the key order.
    EXPECT_EQ(refetch->params, (Params{"1", "2", "3", "40", "7", "8"}));
    EXPECT_EQ(refetch->updated, (std::map<std::int64_t, std::vector<std::string>>{{0, {"1", "2"}}, {1, {"3", "40"}}}));
    EXPECT_EQ(refetch->inserted, (std::map<std::size_t, std::vector<std::string>>{{0, {"7", "8"}}}));
    // Positions of inserts whose key is not fully known: the one without b and the one with b left
    // to its default. The updated row with the NULL key is not reported here, as this list counts
    // inserts.
    EXPECT_EQ(refetch->unkeyed, (std::vector<std::size_t>{1, 2}));

    // The answer need not come in the order asked, so row() searches by key. The first row shares
    // a = 3, but its NULL b does not match "40".
    const std::vector<Row> answered = {{"3", kNoValue, "?"}, {"3", "40", "y2"}, {"1", "2", "w"}};
    // Comparing addresses shows that the result points into answered, which must therefore outlive
    // it.
    EXPECT_EQ(TableWrite::Refetch::row({"3", "40"}, answered, target), &answered[1]);
    EXPECT_EQ(TableWrite::Refetch::row({"1", "2"}, answered, target), &answered[2]);
    EXPECT_EQ(TableWrite::Refetch::row({"9", "9"}, answered, target), nullptr);

    // One-column keys: bare conditions; binary keys compare as bytes, floats as stored.
    EditTarget keyed{"shop", "files", {"k", "f"}, {"varbinary", "float"}, {0}, SQLDialect::mysql};
    const Grid files{{{0, {"\\x00ff", "1.5"}}}, {}};
    GridEdits one;
    one.set(0, 1, CellEdit::value("2"), "1.5");
    one.insertRow({{0, CellEdit::value("plain")}});
    const auto byKey = TableWrite::Refetch::make(keyed, one, files.source());
    ASSERT_TRUE(byKey.has_value());
    EXPECT_EQ(byKey->sql, "SELECT `k`, `f` FROM `shop`.`files` WHERE `k` = UNHEX(?) OR `k` = ?");
    // The \x prefix is stripped because UNHEX takes bare digits. "plain" is not hex text, so it is
    // bound as it stands.
    EXPECT_EQ(byKey->params, (Params{"00ff", "plain"}));

    // With f as the key, the edit supplies its new value 2, while the insert sets no f and drops
    // out, leaving one condition.
    keyed.key = {1};
    EXPECT_EQ(TableWrite::Refetch::make(keyed, one, files.source())->sql,
              "SELECT `k`, `f` FROM `shop`.`files` WHERE (`f` = CAST(? AS FLOAT) OR CAST(`f` AS CHAR) = ?)");

    // Nothing to read back; not on engines with RETURNING, nor without a key.
    const auto none = TableWrite::Refetch::make(target, GridEdits{}, grid.source());
    ASSERT_TRUE(none.has_value());
    // A present but empty Refetch means there is nothing to read; an absent one, as below, means
    // this target cannot be read back this way.
    EXPECT_EQ(*none, TableWrite::Refetch{});
    target.dialect = SQLDialect::postgres;
    EXPECT_FALSE(TableWrite::Refetch::make(target, edits, grid.source()).has_value());
    // Back to a dialect that does use Refetch, so the missing key alone causes the next failure.
    target.dialect = SQLDialect::mysql;
    target.key.clear();
    EXPECT_FALSE(TableWrite::Refetch::make(target, edits, grid.source()).has_value());
}

// An absent blobParams leaves no field in the JSON, not a null, and decoding such text gives an
// absent list again.
TEST(TableWrite, BlobParamsTravelOnlyWhenPresent) {
    const WriteStatement plain{"DELETE FROM t WHERE k = ?1", {"\\x00"}, true, "\\x00"};
    WriteStatement blob = plain;
    blob.blobParams = std::vector<std::int64_t>{0};
    EXPECT_EQ(encodeJson(plain),
              R"({"expectOne":true,"label":"\\x00","params":["\\x00"],"sql":"DELETE FROM t WHERE k = ?1"})");
    EXPECT_EQ(encodeJson(blob), R"({"blobParams":[0],"expectOne":true,"label":"\\x00","params":["\\x00"],)"
                                R"("sql":"DELETE FROM t WHERE k = ?1"})");
    for (const WriteStatement& s : {plain, blob}) EXPECT_EQ(decodeJson<WriteStatement>(encodeJson(s)), s);
}

}  // namespace
}  // namespace tolvan
