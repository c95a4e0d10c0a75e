// A query card model over the program's real in-process box on a SQLite
// file, end to end: a SELECT runs, its rows are read page by page to the
// end, and an UPDATE on the preview-first connection is previewed (rolled
// back by the box) and then applied by running the same statement again;
// the whole result saved as a CSV file; and, when the test support's
// PostgreSQL server runs, the plan of a statement read from the server.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTest>

#include "TolvanCore/client/TolvanClient.h"
#include "TolvanCore/db/DBTarget.h"
#include "TolvanCore/db/SaveConnection.h"
#include "TolvanCore/query/ExplainPlan.h"
#include "TolvanCore/query/QueryRequest.h"
#include "TolvanCore/query/ResultPage.h"
#include "TolvanUI/models/query/QueryCardModel.h"
#include "TolvanUI/models/runtime/SteadyClock.h"
#include "TolvanUI/models/runtime/ThreadPoolExecutor.h"
#include "Tolvanbox/DesktopBox.h"
#include "tests/support/BoxConnections.h"
#include "tests/support/PostgresServer.h"
#include "tests/support/SQLiteFile.h"
#include "tests/support/TempDir.h"

namespace tolvan::ui {
namespace {

// Waits by running Qt's event loop on this thread, so work queued back to it can go on meanwhile.
// It gives up after 20 seconds and returns false, which the callers turn into a test failure
// instead of a hang.
bool queryEventually(const std::function<bool()>& condition) { return QTest::qWaitFor(condition, 20'000); }

// One card goes through three runs in a fixed order, each building on the one before: the SELECT
// leaves a result whose id is checked again later, the preview leaves a pending write, and the
// third run needs that pending write to apply.
TEST(QueryCardEndToEnd, RunsPagesToTheEndThenPreviewsAndAppliesAnUpdateOnASQLiteFile) {
    tolvan::testing::TempDir dir;
    const auto file = dir.path() / "shop.sqlite";
    // The recursion starts at 1 and adds a row while i < 1234, so the ids end at exactly 1234.
    // With pages of 500 that gives two full pages and a short one of 234.
    tolvan::testing::execSQLite(file,
                                "create table items (id integer primary key, name text not null);"
                                "with recursive n(i) as (select 1 union all select i + 1 from n where i < 1234)"
                                " insert into items select i, 'item ' || i from n;");
    // Declared after `dir` and before the client and the model, so it is destroyed after both of
    // them and before the temporary folder.
    DesktopBox box{dir.path() / "data"};
    std::shared_ptr<TolvanClient> client = box.newClient();
    const SaveConnection connection = tolvan::testing::sqliteConnection("shop", file, DBAccess::Preview);
    client->saveConnection(connection);

    SteadyClock clock;
    QueryCardModel model(ClientCalls(client, std::make_shared<ThreadPoolExecutor>(4)), clock, "shop",
                         QStringLiteral("select id, name from items order by id"));
    // The model learns the connection's access, dialect and kind through these callbacks. They
    // give the same answer for any id, and the access agrees with the one saved in the box above.
    model.connection().setAccessOf([](const std::string&) { return DBAccess::Preview; });
    model.connection().setDialectOf([](const std::string&) { return SQLDialect::sqlite; });
    model.connection().setKindOf([](const std::string&) { return std::optional(DBKind::sqlite()); });

    // The task is kept in a local and not awaited; the run is followed through the model's state.
    auto running = model.runs().runStatement();
    // Both halves are needed: a card that has not run yet is not running either, but it has no
    // result state to read.
    ASSERT_TRUE(queryEventually([&] { return !model.isRunning() && model.result().state(); }));
    ASSERT_FALSE(model.result().error()) << model.result().error()->message;
    ASSERT_TRUE(model.result().state()->complete());
    // On a preview-first connection every run is previewed; a SELECT wrote
    // nothing, so it shows as the read it was, with nothing to apply.
    EXPECT_EQ(model.result().ranAs(), QueryCardModel::RanAs::Read);
    EXPECT_FALSE(model.runs().canApply());
    // The two counts differ on purpose: the box has buffered the whole result, while the grid has
    // read just its first page.
    EXPECT_EQ(model.pages().grid().rowCount(), 500);
    EXPECT_EQ(model.result().bufferedRows(), 1234);

    // Scrolling to the end reads the rest, 500 rows at a time.
    for (int pages = 0; pages < 5 && model.pages().grid().rowCount() < model.result().bufferedRows(); ++pages) {
        // Asks for one page, and the wait below lets it land before the next is asked for. Two
        // turns are enough, 500 to 1,000 to 1,234; the limit of five ends the loop if the grid
        // stops growing, and the row count checked after it then fails.
        model.pages().needMoreRows();
        ASSERT_TRUE(queryEventually([&] { return !model.result().fetching(); }));
    }
    ASSERT_EQ(model.pages().grid().rowCount(), 1234);
    // One chunk for each page read: 500, 500 and 234 rows.
    EXPECT_EQ(model.pages().grid().rows.chunks.size(), 3u);
    // Rows and columns count from zero, so 1233 is the last row and column 1 is the name.
    ASSERT_NE(model.pages().grid().row(1233), nullptr);
    EXPECT_EQ((*model.pages().grid().row(1233))[1], std::string("item 1234"));
    EXPECT_TRUE(model.statusLine().startsWith(QStringLiteral("1,234 rows · "))) << model.statusLine().toStdString();
    EXPECT_FALSE(model.statusLine().contains(QStringLiteral("rolled back"))) << model.statusLine().toStdString();
    // Copied now because the next run gives the model another result; the old id is needed to show
    // that its buffer is gone.
    const Uuid selected = *model.result().resultID();

    // The UPDATE is previewed: the box runs it and rolls it back.
    model.text().setSql(QStringLiteral("update items set name = 'renamed' where id <= 3"));
    model.text().setSelection({0, 0});
    auto previewing = model.runs().runStatement();
    ASSERT_TRUE(queryEventually([&] { return !model.isRunning() && model.result().state(); }));
    ASSERT_FALSE(model.result().error()) << model.result().error()->message;
    EXPECT_EQ(model.result().ranAs(), QueryCardModel::RanAs::Preview);
    ASSERT_TRUE(model.runs().pending());
    EXPECT_TRUE(model.runs().pending()->preview.wrote);
    // The condition id <= 3 matches the ids 1, 2 and 3.
    EXPECT_EQ(model.runs().pending()->preview.rows, 3);
    EXPECT_TRUE(model.statusLine().startsWith(QStringLiteral("Would update 3 rows · ")))
        << model.statusLine().toStdString();
    EXPECT_TRUE(model.statusLine().contains(QStringLiteral(" · rolled back · previewed in ")));
    // Read through the client and not the model, so the count tells what the file holds, whatever
    // the card shows.
    EXPECT_EQ(tolvan::testing::firstCell(*client, "shop", "select count(*) from items where name = 'renamed'"),
              std::string("0"));
    // The SELECT's buffer went back when the preview started.
    EXPECT_THROW(client->resultPage(selected, 0, 1), APIError);

    // The same statement again applies the preview.
    ASSERT_TRUE(model.runs().canApply());
    auto applying = model.runs().runStatement();
    ASSERT_TRUE(queryEventually([&] { return !model.isRunning() && model.result().state(); }));
    ASSERT_FALSE(model.result().error()) << model.result().error()->message;
    ASSERT_TRUE(model.result().state()->complete());
    // The same call that gave Preview before gives Write now, and the pending preview is cleared
    // with it.
    EXPECT_EQ(model.result().ranAs(), QueryCardModel::RanAs::Write);
    EXPECT_FALSE(model.runs().pending());
    EXPECT_EQ(tolvan::testing::firstCell(*client, "shop", "select count(*) from items where name = 'renamed'"),
              std::string("3"));
    EXPECT_TRUE(model.statusLine().startsWith(QStringLiteral("3 rows updated · "))) << model.statusLine().toStdString();

    // Closing the card gives the last result back.
    const Uuid last = *model.result().resultID();
    model.teardown();
    // The buffer may be given back some time after teardown returns, so the page is asked for
    // repeatedly: an answer means the box still holds the result, an APIError ends the wait.
    ASSERT_TRUE(queryEventually([&] {
        try {
            client->resultPage(last, 0, 1);
            return false;
        } catch (const APIError&) {
            return true;
        }
    }));
}

TEST(QueryCardEndToEnd, ExportsTheWholeResultToACSVFileOnASQLiteFile) {
    tolvan::testing::TempDir dir;
    const auto file = dir.path() / "shop.sqlite";
    // Row 2 gets a name with a comma in it, so that the file has a field that must be quoted.
    tolvan::testing::execSQLite(file,
                                "create table items (id integer primary key, name text not null);"
                                "with recursive n(i) as (select 1 union all select i + 1 from n where i < 1234)"
                                " insert into items select i, 'item ' || i from n;"
                                "update items set name = 'with, comma' where id = 2;");
    // The box gets a path of its own beside the database; the folder listing at the end asks for
    // files, so a directory there is not counted.
    DesktopBox box{dir.path() / "data"};
    std::shared_ptr<TolvanClient> client = box.newClient();
    const SaveConnection connection = tolvan::testing::sqliteConnection("shop", file);
    client->saveConnection(connection);

    SteadyClock clock;
    QueryCardModel model(ClientCalls(client, std::make_shared<ThreadPoolExecutor>(4)), clock, "shop",
                         QStringLiteral("select id, name from items order by id"));
    model.connection().setDialectOf([](const std::string&) { return SQLDialect::sqlite; });
    model.connection().setKindOf([](const std::string&) { return std::optional(DBKind::sqlite()); });
    auto running = model.runs().runStatement();
    ASSERT_TRUE(queryEventually([&] { return !model.isRunning() && model.result().state(); }));
    ASSERT_FALSE(model.result().error()) << model.result().error()->message;
    // Sets up the check of the file: 734 of the 1,234 rows are not in the grid when the export
    // starts.
    ASSERT_EQ(model.pages().grid().rowCount(), 500);

    // The file gets every row, not only the ones in the grid.
    const QString target = QString::fromStdString((dir.path() / "items.csv").string());
    // The outer optional is empty until the export has answered; the inner one is the answer
    // itself, which may hold no note. The wait below looks at the outer one and the assertion
    // after it at the inner one.
    std::optional<std::optional<QString>> note;
    auto exporting = [](QueryExport& e, std::optional<std::optional<QString>>& into, QString path) -> QCoro::Task<> {
        // The lambda takes what it needs as parameters and captures nothing, since a coroutine's
        // captures live in the lambda object and not in its frame. The path is passed by value, so
        // the frame keeps its own copy across the wait; `note` is declared before the task and
        // outlives it.
        into = co_await e.exportResult(ExportFormat::Csv, path);
    };
    auto saving = exporting(model.exports(), note, target);
    ASSERT_TRUE(queryEventually([&] { return note.has_value(); }));
    ASSERT_TRUE(*note);
    EXPECT_TRUE((*note)->startsWith(QStringLiteral("Exported 1,234 rows, "))) << (*note)->toStdString();
    EXPECT_TRUE((*note)->endsWith(QStringLiteral(" to items.csv."))) << (*note)->toStdString();
    EXPECT_EQ(model.exports().exporting(), std::nullopt);
    QFile csv(target);
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    // Splitting at the line feed alone leaves the carriage return of each line ending on its
    // piece, which is why the expected lines end in \r.
    const QList<QByteArray> lines = csv.readAll().split('\n');
    ASSERT_EQ(lines.size(), 1236);  // the header, 1,234 rows, nothing after the last line break
    // The header takes index 0, so the row with id n is found at lines[n].
    EXPECT_EQ(lines[0], "id,name\r");
    // The name with the comma is quoted, while the plain id beside it is not.
    EXPECT_EQ(lines[2], "2,\"with, comma\"\r");
    EXPECT_EQ(lines[1234], "1234,item 1234\r");
    EXPECT_TRUE(lines[1235].isEmpty());
    // Nothing else was left in the folder.
    EXPECT_EQ(QDir(QString::fromStdString(dir.path().string())).entryList(QDir::Files | QDir::Hidden),
              (QStringList{QStringLiteral("items.csv"), QStringLiteral("shop.sqlite")}));
    model.teardown();
}

// Three statements are explained on one card: a SELECT that is run for its timings, an UPDATE that
// is planned without running, and a WITH whose writing part is refused. The table is counted after
// each of the last two to show that no row changed.
TEST(QueryCardEndToEnd, ExplainsASelectWithTimingsAndAnUpdateWithoutRunningItOnPostgreSQL) {
    auto* server = tolvan::testing::PostgresServer::shared();
    // Without a server the test is skipped with the reason, not failed.
    if (!server) GTEST_SKIP() << tolvan::testing::PostgresServer::unavailableReason();
    tolvan::testing::TempDir dir;
    DesktopBox box{dir.path() / "data"};
    std::shared_ptr<TolvanClient> client = box.newClient();
    const DBTarget target = server->superTarget();
    SaveConnection direct;
    direct.connection = target.connection;
    // The id replaces the one from the server's target; the client calls and the card below find
    // the connection by it.
    direct.connection.id = "pg";
    direct.connection.name = "pg";
    // Direct access lets the setup statements write, and it means that the connection's own access
    // is not what keeps the explained UPDATE from writing.
    direct.connection.access = DBAccess::Direct;
    direct.password = target.password;
    client->saveConnection(direct);
    // The table is dropped first, so one left on the server by an earlier run does not make the
    // create fail.
    for (const char* sql :
         {"drop table if exists tv_explained", "create table tv_explained (id int primary key, name text not null)",
          "insert into tv_explained select i, 'item ' || i from generate_series(1, 50) i"}) {
        QueryRequest request;
        request.sql = sql;
        request.write = WriteRun{};
        // No card owns these results, so each is released as soon as its statement has run.
        client->releaseResult(client->query("pg", request).resultID);
    }

    SteadyClock clock;
    // The text begins with a SQL comment, so the choice to analyse has to hold for a SELECT that
    // is not the first thing in it.
    QueryCardModel model(ClientCalls(client, std::make_shared<ThreadPoolExecutor>(4)), clock, "pg",
                         QStringLiteral("-- all of them\nselect * from tv_explained order by name"));
    model.connection().setAccessOf([](const std::string&) { return DBAccess::Direct; });
    auto explaining = model.runs().explainStatement();
    ASSERT_TRUE(queryEventually([&] { return !model.explain().running(); }));
    ASSERT_FALSE(model.explain().error()) << model.explain().error()->message;
    ASSERT_TRUE(model.explain().plan());
    EXPECT_TRUE(model.explain().analyzed());
    EXPECT_TRUE(model.explain().plan()->executionMs);
    // The one index is the primary key on id, so ordering by name needs a Sort at the top of the
    // plan.
    EXPECT_EQ(model.explain().plan()->root.nodeType, "Sort");
    EXPECT_TRUE(model.explain().plan()->root.actualRows);

    // An UPDATE is planned, never run, even on a connection that writes directly.
    model.text().setSql(QStringLiteral("update tv_explained set name = 'renamed'"));
    auto planning = model.runs().explainStatement();
    ASSERT_TRUE(queryEventually([&] { return !model.explain().running(); }));
    ASSERT_FALSE(model.explain().error()) << model.explain().error()->message;
    ASSERT_TRUE(model.explain().plan());
    EXPECT_FALSE(model.explain().analyzed());
    // A statement that was planned but not run has no execution time to report.
    EXPECT_FALSE(model.explain().plan()->executionMs);
    EXPECT_EQ(tolvan::testing::firstCell(*client, "pg", "select count(*) from tv_explained where name = 'renamed'"),
              std::string("0"));
    // Explaining leaves the result side of the card alone: after two explains it still counts as
    // not having run a statement.
    EXPECT_FALSE(model.result().ran());

    // A WITH is analysed, so it runs; its writing part is refused, since an
    // explain is sent without a write and the box runs it read-only.
    model.text().setSql(
        QStringLiteral("with w as (update tv_explained set name = 'renamed' returning id) select * from w"));
    auto writing = model.runs().explainStatement();
    ASSERT_TRUE(queryEventually([&] { return !model.explain().running(); }));
    ASSERT_TRUE(model.explain().error());
    // PostgreSQL's message for a write in a read-only transaction contains this word, which tells
    // the refusal apart from other errors such as a syntax error.
    EXPECT_NE(model.explain().error()->message.find("read-only"), std::string::npos)
        << model.explain().error()->message;
    // The plan of the UPDATE explained before does not stay on the card beside the new error.
    EXPECT_FALSE(model.explain().plan());
    EXPECT_EQ(tolvan::testing::firstCell(*client, "pg", "select count(*) from tv_explained where name = 'renamed'"),
              std::string("0"));
    model.teardown();
}

}  // namespace
}  // namespace tolvan::ui
