/*
 * Checks the functions that flatten connections and their schemas into sidebar rows, along with
 * the help, count and menu texts. RowsWorld gathers the inputs of ConnectionRows::rows, a case
 * changes the ones it needs, and rowsLines renders the result as text, so that a whole tree can be
 * compared at once. Row order, nesting, folds and trailing marks are all covered by that
 * comparison. Fields the text leaves out, such as help, dots and symbol colours, are checked by
 * row index in a separate test.
 */
#include "TolvanUI/models/sidebar/ConnectionRows.h"

#include <gtest/gtest.h>

namespace tolvan::ui::testing {
namespace {

// The id doubles as the name, so the titles in the expected lines are also the keys used for
// schemas, folds and failures.
DBConnection rowsConnection(const std::string& id, DBKind kind, DBEnvironment environment = DBEnvironment::Local,
                            const std::string& database = "shop") {
    DBConnection c;
    c.id = id;
    c.name = id;
    c.kind = kind;
    c.database = database;
    c.environment = environment;
    return c;
}

// Two columns are always set, which is where "2 columns" in the help texts comes from. Without an
// estimate a table row has no trailing text.
DBTable rowsTable(const std::string& schema, const std::string& name, DBTable::Kind kind = DBTable::Kind::Table,
                  std::optional<std::int64_t> estimate = std::nullopt) {
    DBTable t;
    t.schema = schema;
    t.name = name;
    t.kind = kind;
    t.estimatedRows = estimate;
    t.columns = {DBColumn{"id", "integer"}, DBColumn{"name", "text"}};
    return t;
}

// One line per row: indentation by level, a mark for its kind and fold,
// its title and its trailing text.
std::vector<std::string> rowsLines(const std::vector<SidebarRow>& rows) {
    std::vector<std::string> lines;
    for (const SidebarRow& row : rows) {
        std::string mark;
        switch (row.kind) {
            case SidebarRow::Kind::Connection: mark = row.open ? "[-]" : "[+]"; break;
            case SidebarRow::Kind::Failure: mark = "!"; break;
            case SidebarRow::Kind::Schema: mark = row.open ? "v" : ">"; break;
            case SidebarRow::Kind::Table: mark = row.symbol == QLatin1String("eye") ? "eye" : "#"; break;
            // A row kind not listed here renders as "?", so it shows up as a mismatch and is not
            // silently skipped.
            default: mark = "?"; break;
        }
        std::string trailing = row.trailingText.toStdString();
        // The spinner and the warning replace any trailing text, so a line shows one or the other.
        if (row.trailing == SidebarRow::Trailing::Spinner) trailing = "(spinner)";
        if (row.trailing == SidebarRow::Trailing::Warning) trailing = "(warning)";
        // Two spaces per level: a table under a schema row has level 2 and is indented by four.
        // The " | " is left out when nothing trails, so a plain table ends with its title.
        lines.push_back(std::string(static_cast<std::size_t>(row.level) * 2, ' ') + mark + " " +
                        row.title.toStdString() + (trailing.empty() ? "" : " | " + trailing));
    }
    return lines;
}

// Holds everything rows() reads. An untouched world is empty: no connections, nothing loading, no
// failures, no selection and no stored folds.
struct RowsWorld {
    std::vector<DBConnection> connections;
    std::map<std::string, DBSchema> schemas;
    std::set<std::string> loading;
    SchemaFailures failures;
    std::optional<std::string> selected;
    SidebarFolds folds;
    std::set<QString> collapsed;

    std::vector<SidebarRow> rows() const {
        // The fields are passed by position, so their order here must match the members of the
        // input type.
        return ConnectionRows::rows({connections, schemas, loading, failures, selected, folds, collapsed});
    }
    // Records a failure with a fixed message. It leaves schemas alone, so a case can combine a
    // failure with a tree loaded earlier.
    void fail(const std::string& id) { failures.record(id, "Could not reach db:5432.", std::nullopt, false, {}); }
};

TEST(ConnectionRows, FlattensConnectionsAndTheirSchemaTrees) {
    const struct Case {
        const char* name;
        std::function<void(RowsWorld&)> setUp;
        std::vector<std::string> lines;
    } cases[] = {
        {"no connections, no rows", [](RowsWorld&) {}, {}},
        {"a SQLite file with main only lists its tables directly",
         [](RowsWorld& w) {
             // With main as the sole schema, SQLite tables sit at level 1 without a schema row.
             // The estimate 1234567 is grouped in threes behind a tilde, and a view shows "View"
             // in its place.
             w.connections = {rowsConnection("file", DBKind::sqlite())};
             w.schemas["file"] = DBSchema{{rowsTable("main", "orders", DBTable::Kind::Table, 1234567),
                                           rowsTable("main", "recent", DBTable::Kind::View)}};
         },
         {"[-] file | sqlite", "  # orders | ~1 234 567", "  eye recent | View"}},
        {"an attached schema brings schema rows, main first",
         [](RowsWorld& w) {
             w.connections = {rowsConnection("file", DBKind::sqlite())};
             // The aux table is given first, yet main leads. A second schema is also what makes
             // the schema rows appear and moves the tables one level deeper.
             w.schemas["file"] = DBSchema{{rowsTable("aux", "notes"), rowsTable("main", "orders")}};
         },
         {"[-] file | sqlite", "  v main | 1 table", "    # orders", "  v aux | 1 table", "    # notes"}},
        {"postgres shows public first, then the others by name",
         [](RowsWorld& w) {
             w.connections = {rowsConnection("pg", DBKind::postgres())};
             // Schemas are given as sales, public, audit and come out as public, audit, sales.
             // Within public the tables keep the order given: users, active, teams, not sorted by
             // name. The count keeps views apart from tables.
             w.schemas["pg"] =
                 DBSchema{{rowsTable("sales", "deals"), rowsTable("public", "users"), rowsTable("audit", "log"),
                           rowsTable("public", "active", DBTable::Kind::View), rowsTable("public", "teams")}};
         },
         {"[-] pg | pg", "  v public | 2 tables · 1 view", "    # users", "    eye active | View", "    # teams",
          "  v audit | 1 table", "    # log", "  v sales | 1 table", "    # deals"}},
        {"MySQL shows its own database first",
         [](RowsWorld& w) {
             // The connection's database is shop, so that schema comes first although archive
             // precedes it both in the input and by name.
             w.connections = {rowsConnection("my", DBKind::mysql(), DBEnvironment::Local, "shop")};
             w.schemas["my"] = DBSchema{{rowsTable("archive", "old"), rowsTable("shop", "orders")}};
         },
         {"[-] my | mysql", "  v shop | 1 table", "    # orders", "  v archive | 1 table", "    # old"}},
        {"a folded schema group hides its tables",
         [](RowsWorld& w) {
             w.connections = {rowsConnection("pg", DBKind::postgres())};
             w.schemas["pg"] = DBSchema{{rowsTable("public", "users"), rowsTable("audit", "log")}};
             // The key is the connection id, a dot and the schema name. The group's own row stays,
             // with its count and a closed mark.
             w.collapsed = {QStringLiteral("pg.public")};
         },
         {"[-] pg | pg", "  > public | 1 table", "  v audit | 1 table", "    # log"}},
        {"production starts folded unless selected",
         [](RowsWorld& w) {
             // Both connections are production and both have a schema. Being selected is all that
             // opens live, while prod hides its tree. A single MariaDB schema still gets its own
             // row, unlike SQLite's main.
             w.connections = {rowsConnection("prod", DBKind::postgres(), DBEnvironment::Production),
                              rowsConnection("live", DBKind::mariadb(), DBEnvironment::Production)};
             w.schemas["prod"] = DBSchema{{rowsTable("public", "users")}};
             w.schemas["live"] = DBSchema{{rowsTable("shop", "orders")}};
             w.selected = "live";
         },
         {"[+] prod | pg", "[-] live | maria", "  v shop | 1 table", "    # orders"}},
        {"a stored fold wins over the production default",
         [](RowsWorld& w) {
             w.connections = {rowsConnection("prod", DBKind::postgres(), DBEnvironment::Production),
                              rowsConnection("dev", DBKind::postgres())};
             // True stores open and false stores folded, each against the default: production
             // would start folded and a local connection open. No schema is loaded here, so an
             // open connection has no rows beneath it.
             w.folds.set("prod", true, SidebarFolds::List::Db);
             w.folds.set("dev", false, SidebarFolds::List::Db);
         },
         {"[-] prod | pg", "[+] dev | pg"}},
        {"loading shows the spinner; a failure never loaded shows the failure row",
         [](RowsWorld& w) {
             w.connections = {rowsConnection("a", DBKind::postgres()), rowsConnection("b", DBKind::postgres())};
             // While a loads there is nothing beneath it. The failed b gets a warning and a child
             // row offering another try, since it has no tree to show.
             w.loading = {"a"};
             w.fail("b");
         },
         {"[-] a | (spinner)", "[-] b | (warning)", "  ! Could not connect. | Try Again"}},
        {"a failure after an earlier load keeps the tree",
         [](RowsWorld& w) {
             w.connections = {rowsConnection("a", DBKind::postgres())};
             // The schema from the earlier load is still present, so the warning appears on the
             // connection alone and no failure row is added.
             w.schemas["a"] = DBSchema{{rowsTable("public", "users")}};
             w.fail("a");
         },
         {"[-] a | (warning)", "  v public | 1 table", "    # users"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new world for each case keeps folds, failures and selection from leaking into the next
        // one.
        RowsWorld w;
        c.setUp(w);
        EXPECT_EQ(rowsLines(w.rows()), c.lines);
    }
}

TEST(ConnectionRows, HelpTextsNameWhatARowStandsFor) {
    RowsWorld w;
    w.connections = {rowsConnection("file", DBKind::sqlite(), DBEnvironment::Local, "/home/you/app.db"),
                     rowsConnection("my", DBKind::mariadb(), DBEnvironment::Staging, "shop"),
                     rowsConnection("pg", DBKind::postgres())};
    w.schemas["file"] = DBSchema{{rowsTable("main", "orders")}};
    w.schemas["my"] = DBSchema{{rowsTable("shop", "orders")}};
    w.schemas["pg"] = DBSchema{{rowsTable("public", "users", DBTable::Kind::PartitionedTable)}};
    w.fail("pg");
    const std::vector<SidebarRow> rows = w.rows();
    // The indexes below rely on this layout: file and its table are rows 0 and 1, my with schema
    // and table 2 to 4, pg with schema and table 5 to 7. A wrong size stops the test before an
    // index can run past the end.
    ASSERT_EQ(rows.size(), 8u);
    // For SQLite the database field holds the file's path, which is shown after the kind.
    EXPECT_EQ(rows[0].trailingHelp, QStringLiteral("SQLite · /home/you/app.db"));
    EXPECT_EQ(rows[0].dot, PaletteRole::Green);
    // SQLite tables are named without "main.", while the MariaDB table below reads "shop.orders".
    EXPECT_EQ(rows[1].help, QStringLiteral("orders · 2 columns"));
    EXPECT_EQ(rows[1].symbolRole, PaletteRole::Secondary);
    EXPECT_EQ(rows[2].trailingHelp, QStringLiteral("MariaDB"));
    // The dot follows the environment: amber for staging here, green for the local file above.
    EXPECT_EQ(rows[2].dot, PaletteRole::Amber);
    // The word depends on the kind of server: MariaDB's group is called a database, and Postgres's
    // is called a schema.
    EXPECT_EQ(rows[3].help, QStringLiteral("database shop"));
    EXPECT_EQ(rows[4].help, QStringLiteral("shop.orders · 2 columns"));
    // A failure's message takes the place of the server kind in the trailing help.
    EXPECT_EQ(rows[5].trailingHelp, QStringLiteral("Could not reach db:5432."));
    EXPECT_EQ(rows[6].help, QStringLiteral("schema public"));
    // Not a plain table: the table card's colour.
    EXPECT_EQ(rows[7].symbolRole, PaletteColors::kindRole(CardKind::Table));
    EXPECT_EQ(rows[7].trailing, SidebarRow::Trailing::None);  // no estimate, no number
}

TEST(ConnectionRows, CountsReadInTheSingularForOneAndEstimatesAreMarked) {
    DBTable one = rowsTable("shop", "tags");
    // Cut down to one column to reach the singular. It must happen before the table of cases,
    // whose results are computed as the array is built.
    one.columns.resize(1);
    DBTable view = rowsTable("shop", "recent", DBTable::Kind::View);
    DBTable two = rowsTable("shop", "orders");
    DBConnection shop = rowsConnection("my", DBKind::mariadb());
    // countText receives pointers to the local tables above. An empty list still reads "0 tables",
    // while views go unmentioned when there are none. An estimate of 0 is shown as "~0", unlike a
    // missing one, which shows nothing.
    const struct {
        const char* name;
        QString got;
        QString expected;
    } cases[] = {
        {"one column", ConnectionRows::tableHelp(one, shop), QStringLiteral("shop.tags · 1 column")},
        {"columns", ConnectionRows::tableHelp(two, shop), QStringLiteral("shop.orders · 2 columns")},
        {"one table, one view", ConnectionRows::countText({&one, &view}), QStringLiteral("1 table · 1 view")},
        {"tables", ConnectionRows::countText({&one, &two}), QStringLiteral("2 tables")},
        {"no tables", ConnectionRows::countText({}), QStringLiteral("0 tables")},
        // The schema's row counts are guesses of the planner or the statistics.
        {"estimate", ConnectionRows::estimateText(1234567), QStringLiteral("~1 234 567")},
        {"small estimate", ConnectionRows::estimateText(0), QStringLiteral("~0")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.got, c.expected);
    }
}

TEST(ConnectionRows, TheConnectionMenuOffersItsFourCommandsInOrder) {
    const auto menu = ConnectionRows::connectionMenu(rowsConnection("shop", DBKind::postgres()));
    // Four commands and the separator that sets Remove apart from the rest.
    ASSERT_EQ(menu.size(), 5u);
    EXPECT_EQ(menu[0].title, QStringLiteral("New SQL Card"));
    EXPECT_TRUE(menu[0].enabled);
    EXPECT_EQ(menu[1].title, QStringLiteral("Edit shop…"));
    EXPECT_EQ(menu[2].title, QStringLiteral("Reload Schema"));
    EXPECT_EQ(menu[3].kind, MenuItemData::Kind::Separator);
    EXPECT_EQ(menu[4].title, QStringLiteral("Remove shop…"));
}

}  // namespace
}  // namespace tolvan::ui::testing
