// A query card model over the program's real in-process box on a SQLite
// file, end to end: a SELECT runs, its rows are read page by page to the
// end, and an UPDATE on the preview-first connection is previewed (rolled
// back by the box) and then applied by running the same statement again.

#include <QTest>
#include <gtest/gtest.h>

#include "TolvanCore/client/TolvanClient.h"
#include "TolvanCore/db/SaveConnection.h"
#include "TolvanCore/query/QueryRequest.h"
#include "TolvanCore/query/ResultPage.h"
#include "Tolvanbox/DesktopBox.h"
#include "TolvanUI/models/query/QueryCardModel.h"
#include "TolvanUI/models/runtime/SteadyClock.h"
#include "TolvanUI/models/runtime/ThreadPoolExecutor.h"
#include "tests/support/SQLiteFile.h"
#include "tests/support/TempDir.h"

namespace tolvan::ui {
namespace {

bool queryEventually(const std::function<bool()>& condition) { return QTest::qWaitFor(condition, 20'000); }

std::optional<std::string> queryFirstCell(TolvanClient& client, const std::string& sql) {
    QueryRequest request;
    request.sql = sql;
    const ResultPage page = client.query("shop", request);
    client.releaseResult(page.resultID);
    if (page.rows.empty() || page.rows.front().empty()) return std::nullopt;
    return page.rows.front().front();
}

TEST(QueryCardEndToEnd, RunsPagesToTheEndThenPreviewsAndAppliesAnUpdateOnASQLiteFile) {
    tolvan::testing::TempDir dir;
    const auto file = dir.path() / "shop.sqlite";
    tolvan::testing::execSQLite(file, "create table items (id integer primary key, name text not null);"
                                      "with recursive n(i) as (select 1 union all select i + 1 from n where i < 1234)"
                                      " insert into items select i, 'item ' || i from n;");
    DesktopBox box{dir.path() / "data"};
    std::shared_ptr<TolvanClient> client = box.newClient();
    SaveConnection connection;
    connection.connection.id = "shop";
    connection.connection.name = "shop";
    connection.connection.kind = DBKind::sqlite();
    connection.connection.host = "";
    connection.connection.database = file.string();
    connection.connection.access = DBAccess::Preview;
    client->saveConnection(connection);

    SteadyClock clock;
    QueryCardModel model(ClientCalls(client, std::make_shared<ThreadPoolExecutor>(4)), clock, "shop",
                         QStringLiteral("select id, name from items order by id"));
    model.setAccessOf([](const std::string&) { return DBAccess::Preview; });
    model.setDialectOf([](const std::string&) { return SQLDialect::sqlite; });
    model.setKindOf([](const std::string&) { return std::optional(DBKind::sqlite()); });

    auto running = model.runStatement();
    ASSERT_TRUE(queryEventually([&] { return !model.isRunning() && model.state(); }));
    ASSERT_FALSE(model.error()) << model.error()->message;
    ASSERT_TRUE(model.state()->complete());
    // On a preview-first connection every run is previewed; a SELECT writes
    // nothing, so there is nothing to apply.
    EXPECT_EQ(model.ranAs(), QueryCardModel::RanAs::Preview);
    EXPECT_FALSE(model.canApply());
    EXPECT_EQ(model.grid().rowCount(), 500);
    EXPECT_EQ(model.bufferedRows(), 1234);

    // Scrolling to the end reads the rest, 500 rows at a time.
    for (int pages = 0; pages < 5 && model.grid().rowCount() < model.bufferedRows(); ++pages) {
        model.needMoreRows();
        ASSERT_TRUE(queryEventually([&] { return !model.fetching(); }));
    }
    ASSERT_EQ(model.grid().rowCount(), 1234);
    EXPECT_EQ(model.grid().rows.chunks.size(), 3u);
    ASSERT_NE(model.grid().row(1233), nullptr);
    EXPECT_EQ((*model.grid().row(1233))[1], std::string("item 1234"));
    EXPECT_TRUE(model.statusLine().contains(QStringLiteral("1,234 rows shown · rolled back")))
        << model.statusLine().toStdString();
    const Uuid selected = *model.resultID();

    // The UPDATE is previewed: the box runs it and rolls it back.
    model.setSql(QStringLiteral("update items set name = 'renamed' where id <= 3"));
    model.setSelection({0, 0});
    auto previewing = model.runStatement();
    ASSERT_TRUE(queryEventually([&] { return !model.isRunning() && model.state(); }));
    ASSERT_FALSE(model.error()) << model.error()->message;
    EXPECT_EQ(model.ranAs(), QueryCardModel::RanAs::Preview);
    ASSERT_TRUE(model.pending());
    EXPECT_TRUE(model.pending()->preview.wrote);
    EXPECT_EQ(model.pending()->preview.rows, 3);
    EXPECT_TRUE(model.statusLine().startsWith(QStringLiteral("Would update 3 rows · ")))
        << model.statusLine().toStdString();
    EXPECT_TRUE(model.statusLine().contains(QStringLiteral(" · rolled back · previewed in ")));
    EXPECT_EQ(queryFirstCell(*client, "select count(*) from items where name = 'renamed'"), std::string("0"));
    // The SELECT's buffer went back when the preview started.
    EXPECT_THROW(client->resultPage(selected, 0, 1), APIError);

    // The same statement again applies the preview.
    ASSERT_TRUE(model.canApply());
    auto applying = model.runStatement();
    ASSERT_TRUE(queryEventually([&] { return !model.isRunning() && model.state(); }));
    ASSERT_FALSE(model.error()) << model.error()->message;
    ASSERT_TRUE(model.state()->complete());
    EXPECT_EQ(model.ranAs(), QueryCardModel::RanAs::Write);
    EXPECT_FALSE(model.pending());
    EXPECT_EQ(queryFirstCell(*client, "select count(*) from items where name = 'renamed'"), std::string("3"));
    EXPECT_TRUE(model.statusLine().startsWith(QStringLiteral("3 rows updated · "))) << model.statusLine().toStdString();

    // Closing the card gives the last result back.
    const Uuid last = *model.resultID();
    model.teardown();
    ASSERT_TRUE(queryEventually([&] {
        try {
            client->resultPage(last, 0, 1);
            return false;
        } catch (const APIError&) {
            return true;
        }
    }));
}

}  // namespace
}  // namespace tolvan::ui
