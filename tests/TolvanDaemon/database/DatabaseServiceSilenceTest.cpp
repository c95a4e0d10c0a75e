#include "TolvanDaemon/database/DatabaseService.h"

#include <filesystem>
#include <functional>
#include <memory>

#include <gtest/gtest.h>

#include "TolvanCore/db/SaveConnection.h"
#include "TolvanDaemon/base/DaemonError.h"
#include "TolvanDaemon/database/ConnectionPool.h"
#include "TolvanDaemon/database/SocketDeadline.h"
#include "TolvanDaemon/database/operations/DatabaseServices.h"
#include "tests/support/FrozenProcesses.h"
#include "tests/support/MariaDBServer.h"
#include "tests/support/MemorySecretStore.h"
#include "tests/support/PostgresServer.h"
#include "tests/support/StallingRelay.h"
#include "tests/support/TempDir.h"

namespace tolvan::servicesilence {
namespace {

using Steady = std::chrono::steady_clock;

constexpr std::chrono::seconds kLimit{1};
// What a loaded machine may add to the limit and the grace before the work
// is seen to end.
constexpr std::chrono::milliseconds kSlack{1500};

// A real server of one engine, reached through a relay that can go silent.
struct Engine {
    std::string label;
    std::optional<DBTarget> target;  // none: the engine's server cannot run here
    int pid = 0;
};

Engine postgres() {
    testing::PostgresServer* pg = testing::PostgresServer::shared();
    if (!pg) return {"postgres", std::nullopt, 0};
    return {"postgres", pg->superTarget(), pg->postmasterPid()};
}

Engine mariadb() {
    if (testing::MariaDBServer::unavailable()) return {"mariadb", std::nullopt, 0};
    testing::MariaDBServer* maria = testing::MariaDBServer::shared();
    return {"mariadb", maria->appTarget(), maria->pid()};
}

// The two ways a server goes silent; each heals when its handle goes.
struct Silence {
    std::string label;
    std::function<std::shared_ptr<void>(const Engine&, testing::StallingRelay&)> start;
};

const std::vector<Silence>& silences() {
    static const std::vector<Silence> ways = {
        {"the network went away",
         [](const Engine&, testing::StallingRelay& relay) {
             relay.stall();
             return std::shared_ptr<void>(nullptr, [&relay](void*) { relay.resume(); });
         }},
        {"the server froze",
         [](const Engine& engine, testing::StallingRelay&) {
             return std::shared_ptr<void>(std::make_shared<testing::FrozenProcesses>(engine.pid));
         }},
    };
    return ways;
}

// The box's database services with the engine's connection saved as "db",
// through the relay, with a time limit of one second.
class Box {
public:
    Box(const Engine& engine, const testing::StallingRelay& relay) {
        std::filesystem::create_directories(dir_ / "data");
        DatabaseService::Options options;
        options.schemaLoadLimit = kLimit;
        services_ =
            std::make_unique<DatabaseServices>(dir_ / "data", std::make_shared<testing::MemorySecretStore>(), options);
        DBConnection connection = engine.target->connection;
        connection.id = "db";
        connection.name = "db";
        connection.host = "127.0.0.1";
        connection.port = relay.port();
        connection.timeoutSeconds = kLimit.count();
        services_->service().save(SaveConnection{connection, engine.target->password}, true);
    }

    // The statement's rows when it ran, or its failure's message.
    struct Ran {
        std::vector<QueryResult::Row> rows;
        std::optional<std::string> failure;
    };
    Ran query(const std::string& sql) {
        QueryRequest request;
        request.sql = sql;
        Ran ran;
        try {
            ResultPage page = services_->runs().query("db", request);
            while (page.state.isRunning()) page = services_->service().page(page.resultID, 0, 500);
            if (const auto* failed = page.state.failed()) ran.failure = failed->error.message;
            ran.rows = page.rows;
            services_->service().release(page.resultID);
        } catch (const DaemonError& e) {
            ran.failure = e.message();
        }
        return ran;
    }

    DatabaseService& service() { return services_->service(); }

private:
    testing::TempDir dir_;
    std::unique_ptr<DatabaseServices> services_;
};

// A run on a server that stops answering ends with a clear error by its time
// limit and the grace; its session is not given back to the pool, and once
// the server answers again the next run answers at once.
void runEndsByItsLimitAndLeavesThePool(const Engine& engine) {
    {
        for (const Silence& way : silences()) {
            SCOPED_TRACE(engine.label + ", " + way.label);
            testing::StallingRelay relay("127.0.0.1", engine.target->connection.port);
            Box box(engine, relay);
            ASSERT_EQ(box.query("select 1").rows, (std::vector<QueryResult::Row>{{"1"}}));
            EXPECT_EQ(box.service().pool().state("db").idle, 1);

            Box::Ran silent;
            Steady::duration took{};
            {
                const std::shared_ptr<void> silence = way.start(engine, relay);
                const Steady::time_point start = Steady::now();
                silent = box.query("select 2");
                took = Steady::now() - start;
            }
            EXPECT_EQ(silent.failure, SocketDeadline::noAnswer(kLimit).message);
            EXPECT_LT(took, kLimit + SocketDeadline::kGrace + kSlack);
            const ConnectionPool::SlotState slot = box.service().pool().state("db");
            EXPECT_EQ(slot.idle, 0);
            EXPECT_EQ(slot.open, 0);

            const Steady::time_point healed = Steady::now();
            EXPECT_EQ(box.query("select 3").rows, (std::vector<QueryResult::Row>{{"3"}}));
            EXPECT_LT(Steady::now() - healed, kSlack);
        }
    }
}

// A schema load on a server that stops answering answers a clear error by
// the load's deadline, and the schema loaded before is still the one served.
void schemaLoadEndsByItsDeadlineAndKeepsTheLastSchema(const Engine& engine) {
    {
        for (const Silence& way : silences()) {
            SCOPED_TRACE(engine.label + ", " + way.label);
            testing::StallingRelay relay("127.0.0.1", engine.target->connection.port);
            Box box(engine, relay);
            const DatabaseService::SchemaLoad good = box.service().schema("db", false);

            {
                const std::shared_ptr<void> silence = way.start(engine, relay);
                const Steady::time_point start = Steady::now();
                try {
                    box.service().schema("db", true);
                    ADD_FAILURE() << "loaded";
                } catch (const DaemonError& e) {
                    EXPECT_EQ(e.message().rfind("the schema did not load within 1 s: ", 0), 0u) << e.message();
                }
                EXPECT_LT(Steady::now() - start, kLimit + SocketDeadline::kGrace + kSlack);
                EXPECT_EQ(box.service().schema("db", false), good);
            }
            EXPECT_EQ(box.service().schema("db", true).schema.tables, good.schema.tables);
        }
    }
}

#define TOLVAN_NEED(engine)                                   \
    const Engine engine = ::tolvan::servicesilence::engine(); \
    if (!engine.target) GTEST_SKIP() << "no " << engine.label << " server here"

TEST(DatabaseServiceSilence, APostgresRunOnASilentServerEndsByItsLimitAndLeavesThePool) {
    TOLVAN_NEED(postgres);
    runEndsByItsLimitAndLeavesThePool(postgres);
}

TEST(DatabaseServiceSilence, AMariaDBRunOnASilentServerEndsByItsLimitAndLeavesThePool) {
    TOLVAN_NEED(mariadb);
    runEndsByItsLimitAndLeavesThePool(mariadb);
}

TEST(DatabaseServiceSilence, APostgresSchemaLoadOnASilentServerEndsByItsDeadlineAndKeepsTheLastSchema) {
    TOLVAN_NEED(postgres);
    schemaLoadEndsByItsDeadlineAndKeepsTheLastSchema(postgres);
}

TEST(DatabaseServiceSilence, AMariaDBSchemaLoadOnASilentServerEndsByItsDeadlineAndKeepsTheLastSchema) {
    TOLVAN_NEED(mariadb);
    schemaLoadEndsByItsDeadlineAndKeepsTheLastSchema(mariadb);
}

}  // namespace
}  // namespace tolvan::servicesilence
