/*
 * Runs reads and writes through a connection that previews and one that writes at once, both on
 * the same database, and checks which of them reach the query history. settle sends one statement
 * and waits for its end, and checkPreviewHistory drives a fixed list of cases through it,
 * comparing the history before and after each. The cases share one table and build on each other,
 * so their order matters. The tests at the end prepare that table on SQLite, PostgreSQL and
 * MariaDB and run the same list on each.
 */
#include "TolvanDaemon/database/operations/DatabaseRuns.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "TolvanCore/db/SaveConnection.h"
#include "TolvanDaemon/base/DaemonError.h"
#include "TolvanDaemon/database/DatabaseService.h"
#include "TolvanDaemon/database/HistoryStore.h"
#include "TolvanDaemon/database/operations/DatabaseServices.h"
#include "tests/support/MariaDBServer.h"
#include "tests/support/MemorySecretStore.h"
#include "tests/support/PostgresServer.h"
#include "tests/support/SQLiteFile.h"
#include "tests/support/TempDir.h"

namespace tolvan {
namespace {

// What the query history holds after the runs a query card makes on a
// connection set to preview writes first: there every run, a plain SELECT
// too, goes out as a preview, and only an apply commits. Each database is
// saved twice, once previewing writes ("preview") and once writing at once
// ("direct", the control, which also changes rows behind a preview's back).
class RunsHistory {
public:
    // Both saved connections point at the same database and differ only in id, name and access, so
    // a change made through "direct" is seen by a later apply on "preview". The data folder is
    // created before the services that are given it.
    RunsHistory(const DBConnection& connection, const std::optional<std::string>& password) {
        std::filesystem::create_directories(dir_ / "data");
        services_ = std::make_unique<DatabaseServices>(dir_ / "data", std::make_shared<testing::MemorySecretStore>());
        for (const auto& [id, access] : {std::pair{"preview", DBAccess::Preview}, {"direct", DBAccess::Direct}}) {
            DBConnection c = connection;
            c.id = id;
            c.name = id;
            c.access = access;
            services_->service().save(SaveConnection{c, password}, true);
        }
    }

    // A direct write on the control connection, settled; its history entry
    // is the control's.
    void direct(const std::string& sql) {
        const Ran ran = settle("direct", sql, WriteRun{});
        // A failed ASSERT leaves only this function, so the caller carries on with its next
        // statement.
        ASSERT_FALSE(ran.failure) << sql << ": " << *ran.failure;
    }

    // The statement as the query card sends it, paged until the run ends;
    // the failure's message when the box refused it or the run failed.
    struct Ran {
        std::optional<WritePreview> preview;
        std::optional<std::string> failure;
    };
    // The write argument decides how the statement goes out: nullopt sends it as a plain read, an
    // empty WriteRun as a write without a confirmed preview, and a WriteRun with an id as the
    // apply of that preview.
    Ran settle(const std::string& connection, const std::string& sql, std::optional<WriteRun> write) {
        QueryRequest request;
        request.sql = sql;
        request.write = std::move(write);
        Ran ran;
        try {
            // query may return while the statement is still running, so the page is fetched again
            // until the state settles. Only then are the failure and the preview read.
            ResultPage page = services_->runs().query(connection, request);
            while (page.state.isRunning()) page = services_->service().page(page.resultID, 0, 500);
            // A run that started and then failed reports it in its state, whereas a refusal
            // arrives as an exception; both end up in failure.
            if (const auto* failed = page.state.failed()) ran.failure = failed->error.message;
            ran.preview = page.preview;
            services_->service().release(page.resultID);
        } catch (const DaemonError& e) {
            ran.failure = e.message();
        } catch (const std::exception& e) {
            // The prefix keeps an unexpected exception type apart from the messages of a
            // DaemonError.
            ran.failure = std::string("other: ") + e.what();
        }
        return ran;
    }

    std::vector<HistoryEntry> history(const std::string& connection) {
        // The limit has to stay above the number of entries a test makes: at 100 the size would
        // stop growing and the before and after counts would no longer tell anything.
        return services_->service().history().list(connection, std::nullopt, 100);
    }

private:
    // Declared before the services, so the folder is removed only after they are destroyed.
    testing::TempDir dir_;
    std::unique_ptr<DatabaseServices> services_;
};

// The cases run in order on one table of five rows (id 1..5, qty 0). Each
// says what the card sends, how many entries it adds to the connection's
// history and what the newest entry is afterwards; a case that adds none
// expects the newest entry the case before left.
void checkPreviewHistory(RunsHistory& box, const std::string& table) {
    // Read sends no WriteRun, the others do. PreviewChangeApply deletes a row through the control
    // connection between the preview and its apply.
    enum class Send { Read, Preview, PreviewThenApply, PreviewChangeApply };
    struct Expected {
        std::string sql;
        // Left empty, the count is not checked, unless error is set: then the entry must have
        // none.
        std::optional<std::int64_t> rowCount;
        bool error = false;
        // The same statement repeated in a row raises this count on the existing entry instead of
        // adding another.
        std::int64_t runs = 1;
    };
    const struct {
        const char* name;
        std::string connection;
        Send send;
        std::string sql;
        std::size_t added;  // entries the case adds to the connection's history
        // Each case has to set this, also one that adds nothing, because the checks dereference it
        // whenever the history holds an entry.
        std::optional<Expected> newest;
    } cases[] = {
        {"a read on the control connection", "direct", Send::Read, "select id from " + table + " where id <= 2", 1,
         Expected{"select id from " + table + " where id <= 2", 2}},
        {"a read on a preview connection ran", "preview", Send::Preview,
         "select id from " + table + " where id <= 3 order by id", 1,
         Expected{"select id from " + table + " where id <= 3 order by id", 3}},
        {"the same read again counts one more run", "preview", Send::Preview,
         "select id from " + table + " where id <= 3 order by id", 0,
         Expected{"select id from " + table + " where id <= 3 order by id", 3, false, 2}},
        {"a write only previewed, then left, ran nowhere", "preview", Send::Preview,
         "update " + table + " set qty = 7 where id <= 2", 0,
         Expected{"select id from " + table + " where id <= 3 order by id", 3, false, 2}},
        {"a write that matched no row, previewed, ran nowhere either", "preview", Send::Preview,
         "update " + table + " set qty = 5 where id > 100", 0,
         Expected{"select id from " + table + " where id <= 3 order by id", 3, false, 2}},
        {"a write confirmed and committed is its apply's one entry", "preview", Send::PreviewThenApply,
         "update " + table + " set qty = 8 where id <= 2", 1,
         Expected{"update " + table + " set qty = 8 where id <= 2", std::nullopt}},
        {"a confirmed write refused for changed rows keeps its error", "preview", Send::PreviewChangeApply,
         "update " + table + " set qty = 9 where id <= 3", 1,
         Expected{"update " + table + " set qty = 9 where id <= 3", std::nullopt, true}},
        {"a read whose preview failed left nothing", "preview", Send::Preview, "select no_such_column from " + table, 0,
         Expected{"update " + table + " set qty = 9 where id <= 3", std::nullopt, true}},
        {"a read after a write on a preview connection", "preview", Send::Preview,
         "select count(*) from " + table + " where qty = 8", 1,
         Expected{"select count(*) from " + table + " where qty = 8", 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Counted per connection, so the table setup and the delete behind a preview's back, which
        // go to "direct", do not disturb the counts for "preview".
        const std::size_t before = box.history(c.connection).size();
        switch (c.send) {
            case Send::Read: {
                const RunsHistory::Ran ran = box.settle(c.connection, c.sql, std::nullopt);
                // The message is evaluated only when the check fails, and then failure holds a
                // value.
                EXPECT_FALSE(ran.failure) << *ran.failure;
                break;
            }
            // The outcome is ignored because one of these cases is meant to fail; the history
            // alone decides.
            case Send::Preview: box.settle(c.connection, c.sql, WriteRun{}); break;
            case Send::PreviewThenApply:
            case Send::PreviewChangeApply: {
                const RunsHistory::Ran previewed = box.settle(c.connection, c.sql, WriteRun{});
                // These ASSERTs end the whole function, not just the case, since later cases rely
                // on what this one commits.
                ASSERT_FALSE(previewed.failure) << *previewed.failure;
                ASSERT_TRUE(previewed.preview);
                ASSERT_TRUE(previewed.preview->wrote);
                // Row 1 falls under "id <= 3": the preview changed ids 1 to 3, three rows, and the
                // apply would find only 2 and 3. It is refused, and the row left with qty 8 is id
                // 2.
                if (c.send == Send::PreviewChangeApply) box.direct("delete from " + table + " where id = 1");
                const RunsHistory::Ran applied = box.settle(c.connection, c.sql, WriteRun{previewed.preview->id});
                // The apply must fail exactly when a row was deleted in between.
                EXPECT_EQ(applied.failure.has_value(), c.send == Send::PreviewChangeApply);
                break;
            }
        }
        const std::vector<HistoryEntry> history = box.history(c.connection);
        EXPECT_EQ(history.size(), before + c.added);
        if (history.empty()) continue;
        // The list comes newest first.
        const HistoryEntry& newest = history.front();
        EXPECT_EQ(newest.sql, c.newest->sql);
        EXPECT_EQ(newest.error.has_value(), c.newest->error) << newest.error.value_or("");
        if (c.newest->rowCount) {
            EXPECT_EQ(newest.rowCount, c.newest->rowCount);
        }
        if (c.newest->error) {
            EXPECT_FALSE(newest.rowCount);
        }
        EXPECT_EQ(newest.runs, c.newest->runs);
        EXPECT_EQ(newest.source, HistorySource::Query);
        EXPECT_FALSE(newest.truncated);
        EXPECT_EQ(newest.params, std::nullopt);
    }
}

TEST(DatabaseRunsHistory, PreviewFirstRunsOnASQLiteFile) {
    testing::TempDir files;
    DBConnection c;
    c.kind = DBKind::sqlite();
    c.host = "";
    c.database = (files / "shop.db").string();
    // Filled straight through SQLite, so the setup leaves no history entries on either connection.
    testing::execSQLite(c.database,
                        "create table items (id integer primary key, qty int not null);"
                        "insert into items values (1, 0), (2, 0), (3, 0), (4, 0), (5, 0)");
    RunsHistory box(c, std::nullopt);
    checkPreviewHistory(box, "items");
}

TEST(DatabaseRunsHistory, PreviewFirstRunsOnPostgreSQL) {
    testing::PostgresServer* server = testing::PostgresServer::shared();
    if (server == nullptr) GTEST_SKIP() << testing::PostgresServer::unavailableReason();
    const DBTarget target = server->superTarget();
    RunsHistory box(target.connection, target.password);
    // The server is shared, so a table left by an earlier run is dropped first. The setup goes
    // through the control connection and is logged there, which the relative counts allow for.
    box.direct("drop table if exists runs_history");
    box.direct("create table runs_history (id int primary key, qty int not null)");
    box.direct("insert into runs_history select i, 0 from generate_series(1, 5) i");
    checkPreviewHistory(box, "runs_history");
}

TEST(DatabaseRunsHistory, PreviewFirstRunsOnMariaDB) {
    if (auto why = testing::MariaDBServer::unavailable()) GTEST_SKIP() << "no MariaDB server: " << *why;
    const DBTarget target = testing::MariaDBServer::shared()->appTarget();
    RunsHistory box(target.connection, target.password);
    box.direct("drop table if exists runs_history");
    // InnoDB is named because a preview has to roll its write back, which a table engine without
    // transactions could not do.
    box.direct("create table runs_history (id int primary key, qty int not null) engine=InnoDB");
    box.direct("insert into runs_history values (1, 0), (2, 0), (3, 0), (4, 0), (5, 0)");
    checkPreviewHistory(box, "runs_history");
}

}  // namespace
}  // namespace tolvan
