#include "TolvanDaemon/drivers/MySQLSession.h"

#include <signal.h>

#include <functional>
#include <memory>
#include <thread>

#include <gtest/gtest.h>

#include "TolvanDaemon/database/SocketDeadline.h"
#include "tests/support/FrozenProcesses.h"
#include "tests/support/MariaDBServer.h"
#include "tests/support/StallingRelay.h"

namespace tolvan::mysqlsilence {
namespace {

using testing::MariaDBServer;
using Steady = std::chrono::steady_clock;

constexpr std::chrono::milliseconds kLimit{500};
// What a loaded machine may add to the limit and the grace before the run
// is seen to end.
constexpr std::chrono::milliseconds kSlack{1500};

struct Ended {
    std::vector<QueryResult::Row> rows;
    std::optional<DBError> error;
};

Ended drainRun(QueryEvents& events) {
    Ended ended;
    try {
        while (auto event = events.next())
            if (auto* rows = event->asRows())
                for (auto& row : rows->rows.toRows()) ended.rows.push_back(std::move(row));
    } catch (const DBError& error) {
        ended.error = error;
    }
    return ended;
}

Ended runOnce(MySQLSession& session, const std::string& sql) {
    QueryEvents events = session.run(sql, {}, std::nullopt, 100, kLimit, QueryMode::readOnly(), std::nullopt);
    return drainRun(events);
}

// A server that stops answering: the relay in front of it stops forwarding,
// or the server itself is stopped. Each heals when its handle goes.
using Silence = std::function<std::shared_ptr<void>(MariaDBServer&, testing::StallingRelay&)>;

void endsEveryWait(MariaDBServer& server, const Silence& silence) {
    const DBError expected = SocketDeadline::noAnswer(kLimit);
    struct Work {
        std::string label;
        std::function<std::optional<DBError>(MySQLSession&, testing::StallingRelay&,
                                             const std::function<void()>& silent)>
            run;
    };
    const std::vector<Work> works = {
        {"a run, silent before it starts",
         [](MySQLSession& session, testing::StallingRelay&, const std::function<void()>& silent) {
             silent();
             return runOnce(session, "select 1").error;
         }},
        {"a run, silent in the middle of its rows",
         [](MySQLSession& session, testing::StallingRelay& relay,
            const std::function<void()>& silent) -> std::optional<DBError> {
             // Rows that leave the server at once, then a row the server
             // sleeps on. However late the silence begins, only it decides
             // how the run ends: the statement is freed of the server's own
             // limit, and the box's kill, a connection of its own, waits at
             // the relay until the silence has begun.
             relay.holdNewConnections();
             QueryEvents events = session.run(
                 "set statement max_statement_time = 0 for "
                 "select seq, repeat('x', 10000), sleep(if(seq = 20, 30, 0)) from seq_1_to_40",
                 {}, std::nullopt, 1, kLimit, QueryMode::autocommit(), std::nullopt);
             while (auto event = events.next())
                 if (event->asRows()) break;
             silent();
             relay.passNewConnections();
             return drainRun(events).error;
         }},
        {"a grid write",
         [](MySQLSession& session, testing::StallingRelay&,
            const std::function<void()>& silent) -> std::optional<DBError> {
             silent();
             try {
                 session.write({WriteStatement{"select 1", {}, false, "1"}}, true, kLimit, kLimit);
             } catch (const DBError& error) {
                 return error;
             }
             return std::nullopt;
         }},
    };
    for (const Work& work : works) {
        SCOPED_TRACE(work.label);
        testing::StallingRelay relay("127.0.0.1", server.port());
        MySQLConfig config;
        config.host = "127.0.0.1";
        config.port = relay.port();
        config.database = MariaDBServer::kDatabase;
        config.user = MariaDBServer::kAppUser;
        config.password = MariaDBServer::kAppPassword;
        config.sslmode = "disable";
        auto session = MySQLSession::open(config, SQLDialect::mariadb);
        ASSERT_FALSE(runOnce(*session, "select 1").error);

        std::shared_ptr<void> silent;
        const Steady::time_point start = Steady::now();
        const std::optional<DBError> error = work.run(*session, relay, [&] { silent = silence(server, relay); });
        const auto took = Steady::now() - start;
        ASSERT_TRUE(error);
        EXPECT_EQ(error->sqlstate, std::nullopt);
        EXPECT_EQ(error->message, expected.message);
        EXPECT_GE(took, kLimit);
        EXPECT_LT(took, kLimit + SocketDeadline::kGrace + kSlack);

        silent.reset();
        const Steady::time_point healed = Steady::now();
        const Ended next = runOnce(*session, "select 2");
        ASSERT_FALSE(next.error) << next.error->message;
        EXPECT_EQ(next.rows, (std::vector<QueryResult::Row>{{"2"}}));
        EXPECT_LT(Steady::now() - healed, kSlack);
    }
}

class MySQLSessionSilence : public ::testing::Test {
protected:
    void SetUp() override {
        if (auto why = MariaDBServer::unavailable()) GTEST_SKIP() << "no MariaDB server: " << *why;
        server_ = MariaDBServer::shared();
    }
    MariaDBServer* server_ = nullptr;
};

TEST_F(MySQLSessionSilence, ALostNetworkEndsEveryWaitByTheLimitAndTheGrace) {
    endsEveryWait(*server_, [](MariaDBServer&, testing::StallingRelay& relay) {
        relay.stall();
        return std::shared_ptr<void>(nullptr, [&relay](void*) { relay.resume(); });
    });
}

TEST_F(MySQLSessionSilence, AFrozenServerEndsEveryWaitByTheLimitAndTheGrace) {
    endsEveryWait(*server_, [](MariaDBServer& server, testing::StallingRelay&) {
        return std::shared_ptr<void>(std::make_shared<testing::FrozenProcesses>(server.pid()));
    });
}

// A server killed while its rows wait for a slow reader, past the time limit,
// is a lost connection: the box's time limit fired, but its kill found no
// server, so the statement did not end for its time.
TEST_F(MySQLSessionSilence, AServerKilledMidStreamIsALostConnection) {
    testing::MariaDBServer own;
    MySQLConfig config;
    config.host = "127.0.0.1";
    config.port = own.port();
    config.database = MariaDBServer::kDatabase;
    config.user = MariaDBServer::kAppUser;
    config.password = MariaDBServer::kAppPassword;
    config.sslmode = "disable";
    auto session = MySQLSession::open(config, SQLDialect::mariadb);
    QueryEvents events = session->run("select seq, repeat('x', 10000) from seq_1_to_100000", {}, std::nullopt, 1,
                                      kLimit, QueryMode::readOnly(), std::nullopt);
    ASSERT_TRUE(events.next());
    ASSERT_EQ(::kill(own.pid(), SIGKILL), 0);
    // The reader takes nothing until the box's timer, its kill and the
    // abandon of the connection have all come.
    std::this_thread::sleep_for(kLimit + SocketDeadline::kGrace + std::chrono::milliseconds(500));
    const Ended ended = drainRun(events);
    ASSERT_TRUE(ended.error);
    EXPECT_EQ(ended.error->sqlstate, std::nullopt) << ended.error->message;
    EXPECT_EQ(ended.error->message.rfind("the connection to the server failed: ", 0), 0u) << ended.error->message;
}

}  // namespace
}  // namespace tolvan::mysqlsilence
