#include "TolvanDaemon/drivers/PGConnection.h"

#include <functional>
#include <future>
#include <memory>
#include <thread>

#include <gtest/gtest.h>

#include "TolvanDaemon/database/SocketDeadline.h"
#include "TolvanDaemon/drivers/PGConfig.h"
#include "tests/TolvanDaemon/drivers/PostgresTestSupport.h"
#include "tests/support/FrozenProcesses.h"
#include "tests/support/StallingRelay.h"

namespace tolvan::pgsilence {
namespace {

using namespace std::chrono_literals;
using namespace pgtest;
using Steady = std::chrono::steady_clock;

constexpr std::chrono::milliseconds kLimit{500};
// What a loaded machine may add to the limit and the grace before the run
// is seen to end.
constexpr std::chrono::milliseconds kSlack{1500};

// A server that stops answering, whichever way: nothing it was sent comes
// back and nothing is closed. Each way heals when it ends.
struct Silence {
    std::string label;
    // Makes the server silent for the session that `target` reaches.
    std::function<std::shared_ptr<void>(const testing::PostgresServer&, testing::StallingRelay&)> start;
};

const std::vector<Silence>& silences() {
    static const std::vector<Silence> ways = {
        {"the network went away",
         [](const testing::PostgresServer&, testing::StallingRelay& relay) {
             relay.stall();
             return std::shared_ptr<void>(nullptr, [&relay](void*) { relay.resume(); });
         }},
        {"the server froze",
         [](const testing::PostgresServer& server, testing::StallingRelay&) {
             auto frozen = std::make_shared<testing::FrozenProcesses>(server.postmasterPid());
             EXPECT_GT(frozen->count(), 1u);
             return std::shared_ptr<void>(frozen);
         }},
    };
    return ways;
}

// Whatever the session waits for, a silent server ends the work by its time
// limit and the grace, with a clear error, and the session's next work on a
// healthy server answers at once.
void endsEveryWait(const testing::PostgresServer* server, const Silence& way) {
    const DBError expected = SocketDeadline::noAnswer(kLimit);
    struct Work {
        std::string label;
        // Runs the work on a session that answered once; the silence starts
        // where `silent` is called.
        std::function<std::optional<DBError>(DBSession&, const std::function<void()>& silent)> run;
    };
    const std::vector<Work> works = {
        {"a run, silent before it starts",
         [](DBSession& session, const std::function<void()>& silent) {
             silent();
             return runIn(session, "select 1", QueryMode::readOnly(), {}, std::nullopt, 500, kLimit).error;
         }},
        {"a run, silent in the middle of its rows",
         [](DBSession& session, const std::function<void()>& silent) -> std::optional<DBError> {
             // Rows that leave the server at once, then a row the server
             // sleeps on, through its own statement limit: however late
             // the silence begins, the server has not answered first with
             // its own cancel.
             const Outcome made =
                 runIn(session,
                       "create or replace function sleep_through_cancel() returns int language plpgsql as $$ "
                       "begin loop begin perform pg_sleep(30); return 0; "
                       "exception when query_canceled then null; end; end loop; end $$");
             EXPECT_FALSE(made.error) << made.error->message;
             QueryEvents events = session.run(
                 "select g, repeat('x', 10000), case when g = 20 then sleep_through_cancel() end "
                 "from generate_series(1, 40) g",
                 {}, std::nullopt, 1, kLimit, QueryMode::autocommit(), std::nullopt);
             while (auto event = events.next())
                 if (event->asRows()) break;
             silent();
             return pgtest::drain(std::move(events)).error;
         }},
        {"a grid write",
         [](DBSession& session, const std::function<void()>& silent) -> std::optional<DBError> {
             silent();
             try {
                 session.write({WriteStatement{"select 1", {}, false, "1"}}, true, kLimit, kLimit);
             } catch (const DBError& error) {
                 return error;
             }
             return std::nullopt;
         }},
    };
    {
        for (const Work& work : works) {
            SCOPED_TRACE(way.label + ", " + work.label);
            testing::StallingRelay relay(server->host(), server->port());
            DBTarget target = server->superTarget();
            target.connection.port = relay.port();
            auto session = open(target);
            ASSERT_EQ(rowsOf(*session, "select 1"), (Rows{{"1"}}));

            std::shared_ptr<void> silence;
            const Steady::time_point start = Steady::now();
            const std::optional<DBError> error = work.run(*session, [&] { silence = way.start(*server, relay); });
            const auto took = Steady::now() - start;
            ASSERT_TRUE(error);
            EXPECT_EQ(error->sqlstate, std::nullopt);
            EXPECT_EQ(error->message, expected.message);
            EXPECT_GE(took, kLimit);
            EXPECT_LT(took, kLimit + SocketDeadline::kGrace + kSlack);

            silence.reset();
            const Steady::time_point healed = Steady::now();
            EXPECT_EQ(rowsOf(*session, "select 2"), (Rows{{"2"}}));
            EXPECT_LT(Steady::now() - healed, kSlack);
        }
    }
}

TEST(PGConnectionSilence, ALostNetworkEndsEveryWaitByTheLimitAndTheGrace) {
    TOLVAN_NEED_POSTGRES(server);
    endsEveryWait(server, silences()[0]);
}

TEST(PGConnectionSilence, AFrozenServerEndsEveryWaitByTheLimitAndTheGrace) {
    TOLVAN_NEED_POSTGRES(server);
    endsEveryWait(server, silences()[1]);
}

// A cancel request to a silent server gives up after its own short wait,
// and the session takes no later statement on that connection, which the
// late request could stop.
TEST(PGConnectionSilence, CancelOfASilentServerReturns) {
    TOLVAN_NEED_POSTGRES(server);
    for (const Silence& way : silences()) {
        SCOPED_TRACE(way.label);
        testing::StallingRelay relay(server->host(), server->port());
        DBTarget target = server->superTarget();
        target.connection.port = relay.port();
        auto session = open(target);
        const std::string before = rowsOf(*session, "select pg_backend_pid()")[0][0].value();
        {
            const std::shared_ptr<void> silence = way.start(*server, relay);
            const Steady::time_point start = Steady::now();
            session->cancel();
            const auto took = Steady::now() - start;
            EXPECT_GE(took, PGConnection::kCancelWait);
            EXPECT_LT(took, PGConnection::kCancelWait + kSlack);
        }
        const std::string after = rowsOf(*session, "select pg_backend_pid()")[0][0].value();
        EXPECT_NE(after, before);
        EXPECT_EQ(rowsOf(*session, "select 3"), (Rows{{"3"}}));
    }
}

// A connect to a server that takes the connection and never answers ends by
// the configuration's connect time-out (libpq waits at least 2 s).
TEST(PGConnectionSilence, ConnectToASilentServerEndsByItsConnectTimeout) {
    TOLVAN_NEED_POSTGRES(server);
    testing::StallingRelay relay(server->host(), server->port());
    relay.stall();
    PGConfig config = PGConfig::fromTarget(server->superTarget());
    config.port = relay.port();
    config.connectTimeout = std::chrono::seconds(2);
    const Steady::time_point start = Steady::now();
    try {
        PGConnection::connect(config);
        ADD_FAILURE() << "connected";
    } catch (const DBError& error) {
        EXPECT_EQ(error.sqlstate, std::nullopt);
        EXPECT_NE(error.message.find("timeout expired"), std::string::npos) << error.message;
    }
    const auto took = Steady::now() - start;
    EXPECT_GE(took, std::chrono::seconds(2));
    EXPECT_LT(took, std::chrono::seconds(2) + kSlack);
}

}  // namespace
}  // namespace tolvan::pgsilence
