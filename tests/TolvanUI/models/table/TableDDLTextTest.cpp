/*
 * The text of a table's DDL tab comes from the server for MySQL and MariaDB and is built locally
 * for the other engines tested. want() starts a read if one is needed, text() answers at any
 * moment with the reading notice, the server's text or the built one, and forget() drops what was
 * read so that the next want() asks again. The tests script the tableDDL answers first, then call
 * want() and drain, and count the calls to show when a read is reused.
 */
#include "TolvanUI/models/table/TableDDLText.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

#include "TolvanCore/db/schema/DDL.h"
#include "TolvanCore/db/schema/TableDDL.h"
#include "tests/TolvanUI/models/table/TableCardFixture.h"

namespace tolvan::ui::testing {
namespace {

const std::string kServerText =
    "CREATE TABLE `orders` (\n"
    "  `id` int(11) NOT NULL,\n"
    "  `changed` timestamp NOT NULL DEFAULT current_timestamp() ON UPDATE current_timestamp(),\n"
    "  PRIMARY KEY (`id`)\n"
    ") ENGINE=InnoDB DEFAULT CHARSET=latin1";

// The schema name "shop" is looked for again in the request that reaches the client.
DBTable ddlTable(std::string name) {
    DBTable table = ordersTable();
    table.schema = "shop";
    table.name = std::move(name);
    return table;
}

// Expected fallback text, made by DDL::createTable itself, so these tests check when the built
// text is shown and not how it is worded.
QString built(const DBTable& table, SQLDialect dialect) {
    return QString::fromStdString(DDL::createTable(table, dialect));
}

struct DDLFixture {
    tolvan::testing::FakeClientPtr client;
    ManualClock clock;
    // Built from client and clock, so it has to be declared after them.
    TableDDLText ddl{TestClientExecutor::calls(client, clock)};
};

TEST(TableDDLText, TheMySQLFamilyShowsTheServersOwnTextReadOnce) {
    for (const SQLDialect dialect : {SQLDialect::mysql, SQLDialect::mariadb}) {
        SCOPED_TRACE(std::string(SQLDialect::rawValue(dialect.family)));
        DDLFixture f;
        const DBTable table = ddlTable("orders");
        f.client->answer("tableDDL", TableDDL{kServerText});
        // Connected before want(), since the start of the read may signal at once.
        QSignalSpy changed(&f.ddl, &TableDDLText::changed);
        f.ddl.want("maria", table, dialect);
        // True before any drain: want() marks the read as running straight away, so a redraw in
        // between shows the notice and not the built text.
        EXPECT_TRUE(f.ddl.reading());
        EXPECT_EQ(f.ddl.text(table, dialect), QString::fromUtf8(TableDDLText::kReadingText));
        ManualClock::drain();
        EXPECT_FALSE(f.ddl.reading());
        EXPECT_EQ(f.ddl.text(table, dialect), QString::fromStdString(kServerText));
        // A lower bound, because the start and the end of the read both have to reach the view and
        // further signals do no harm.
        EXPECT_GE(changed.count(), 2);
        const auto calls = f.client->calls("tableDDL");
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0].args.at(0), "maria");
        const auto asked = calls[0].args.at(1).get<BrowseRequest>();
        EXPECT_EQ(asked.schema, "shop");
        EXPECT_EQ(asked.table, "orders");

        // Shown again, the tab reuses the answer; after a forget it reads again.
        f.ddl.want("maria", table, dialect);
        ManualClock::drain();
        EXPECT_EQ(f.client->callCount("tableDDL"), 1u);
        // After this the built text stands in until somebody calls want() again; forgetting does
        // not start a read by itself.
        f.ddl.forget();
        EXPECT_EQ(f.ddl.text(table, dialect), built(table, dialect));
        f.client->answer("tableDDL", TableDDL{"CREATE TABLE `orders` (`id` int(11))"});
        f.ddl.want("maria", table, dialect);
        ManualClock::drain();
        EXPECT_EQ(f.client->callCount("tableDDL"), 2u);
        EXPECT_EQ(f.ddl.text(table, dialect), QStringLiteral("CREATE TABLE `orders` (`id` int(11))"));
        // Another table never shows this one's text.
        EXPECT_EQ(f.ddl.text(ddlTable("other"), dialect), built(ddlTable("other"), dialect));
    }
}

// No answer is scripted, as want() must not send anything for these dialects. The built text is
// there at once and reading() stays false.
TEST(TableDDLText, OtherEnginesKeepTheBuiltTextAndAskNothing) {
    for (const SQLDialect dialect : {SQLDialect::postgres, SQLDialect::sqlite}) {
        SCOPED_TRACE(std::string(SQLDialect::rawValue(dialect.family)));
        DDLFixture f;
        const DBTable table = ddlTable("orders");
        f.ddl.want("db", table, dialect);
        ManualClock::drain();
        EXPECT_EQ(f.client->callCount("tableDDL"), 0u);
        EXPECT_FALSE(f.ddl.reading());
        EXPECT_EQ(f.ddl.text(table, dialect), built(table, dialect));
    }
}

// A refusal, an unsupported call and an empty answer end the same way: a comment line with the
// reason, then the built text. An empty TableDDL counts as a failure although the call itself
// succeeded.
TEST(TableDDLText, AFailedReadSaysWhyAboveTheBuiltText) {
    const DBTable table = ddlTable("orders");
    const struct {
        const char* name;
        std::function<void(tolvan::testing::FakeScript&)> script;
        QString why;
    } cases[] = {
        {"refused", [](auto& c) { c.fail("tableDDL", APIError("database", "SHOW command denied to user 'r'")); },
         QStringLiteral("SHOW command denied to user 'r'")},
        {"older box",
         [](auto& c) {
             // The message begins in lower case and is expected with a capital T. The match ends
             // before the comma, so the advice behind it is left open.
             c.fail("tableDDL",
                    APIError("unsupported",
                             "this box cannot show the server's own CREATE TABLE yet, update tolvanbox on it"));
         },
         QStringLiteral("This box cannot show the server's own CREATE TABLE yet")},
        {"no text", [](auto& c) { c.answer("tableDDL", TableDDL{}); },
         QStringLiteral("The server gave no CREATE TABLE text.")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DDLFixture f;
        c.script(*f.client);
        f.ddl.want("maria", table, SQLDialect::mariadb);
        ManualClock::drain();
        const QString shown = f.ddl.text(table, SQLDialect::mariadb);
        // The leading "-- " makes the notice an SQL comment, so it does not become part of the
        // statement below it.
        EXPECT_TRUE(shown.startsWith(QStringLiteral("-- The server's CREATE TABLE could not be read. ")))
            << shown.toStdString();
        EXPECT_TRUE(shown.contains(c.why)) << shown.toStdString();
        EXPECT_TRUE(shown.endsWith(built(table, SQLDialect::mariadb)));
        // A failure is not asked again on every redraw.
        f.ddl.want("maria", table, SQLDialect::mariadb);
        ManualClock::drain();
        EXPECT_EQ(f.client->callCount("tableDDL"), 1u);
    }
}

// The first call is held back and takes the "old" answer; the second, sent after forget(), gets
// the bigint text and finishes first. releaseAll() then delivers the old answer last, where it
// would overwrite the newer text if it were not dropped.
TEST(TableDDLText, AnAnswerForAForgottenReadIsDropped) {
    DDLFixture f;
    f.client->deferNext("tableDDL");
    f.client->answer("tableDDL", TableDDL{"CREATE TABLE `old` (`id` int(11))"});
    f.client->answer("tableDDL", TableDDL{"CREATE TABLE `orders` (`id` bigint(20))"});
    const DBTable table = ddlTable("orders");
    f.ddl.want("maria", table, SQLDialect::mariadb);
    ManualClock::drain();
    f.ddl.forget();  // a reload while the first read is on its way
    f.ddl.want("maria", table, SQLDialect::mariadb);
    ManualClock::drain();
    f.client->releaseAll();
    ManualClock::drain();
    EXPECT_EQ(f.client->callCount("tableDDL"), 2u);
    EXPECT_EQ(f.ddl.text(table, SQLDialect::mariadb), QStringLiteral("CREATE TABLE `orders` (`id` bigint(20))"));
}

TEST(TableDDLText, TheTableCardReadsAgainAfterAReload) {
    TableCard card;
    // Set before the first want(), because dialect() decides whether the server is asked at all.
    card.model->setDialectOf([](const std::string&) { return SQLDialect::mariadb; });
    // The reload below needs a page to load; the two tableDDL answers stand for the table before
    // and after it was altered.
    card.client->answerAlways("browse", ordersPage(0, 3, std::nullopt));
    card.client->answer("tableDDL", TableDDL{"CREATE TABLE `orders` (`id` int(11))"});
    card.client->answer("tableDDL", TableDDL{"CREATE TABLE `orders` (`id` bigint(20))"});
    TableDDLText& ddl = card.model->ddl();
    ddl.want("pg", card.model->table(), card.model->dialect());
    card.drain();
    EXPECT_EQ(ddl.text(card.model->table(), card.model->dialect()),
              QStringLiteral("CREATE TABLE `orders` (`id` int(11))"));
    // The reload makes the card forget its DDL text but does not read it again, so the built text
    // shows until the next want().
    auto reloading = card.model->loads().reload();
    card.drain();
    // The altered table's text is read again the next time the tab asks.
    EXPECT_EQ(ddl.text(card.model->table(), card.model->dialect()), built(card.model->table(), SQLDialect::mariadb));
    ddl.want("pg", card.model->table(), card.model->dialect());
    card.drain();
    EXPECT_EQ(ddl.text(card.model->table(), card.model->dialect()),
              QStringLiteral("CREATE TABLE `orders` (`id` bigint(20))"));
}

}  // namespace
}  // namespace tolvan::ui::testing
