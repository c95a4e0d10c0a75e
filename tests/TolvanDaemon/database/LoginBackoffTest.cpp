/*
 * Tests the waiting time that follows a refused database password, first on the back-off object
 * alone and then through the whole service against real servers. The unit tests pass the time in
 * by hand. The server test replaces the service's monotonic clock and wraps the real driver in one
 * that counts logins, so it can prove which queries reached the server and which were answered
 * from the back-off. It needs the server's password and the saved one to drift apart in a fixed
 * order: change, save the old one, query, save the new one.
 */
#include "TolvanDaemon/database/LoginBackoff.h"

#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>

#include <gtest/gtest.h>

#include "TolvanCore/db/SaveConnection.h"
#include "TolvanDaemon/database/DBDriver.h"
#include "TolvanDaemon/database/DBDrivers.h"
#include "TolvanDaemon/database/DatabaseService.h"
#include "TolvanDaemon/database/operations/DatabaseRuns.h"
#include "TolvanDaemon/database/operations/DatabaseServices.h"
#include "tests/TolvanDaemon/drivers/PostgresTestSupport.h"
#include "tests/support/MariaDBServer.h"
#include "tests/support/MemorySecretStore.h"
#include "tests/support/PostgresServer.h"
#include "tests/support/TempDir.h"

namespace tolvan::loginbackoff {
namespace {

using namespace std::chrono_literals;
using Instant = LoginBackoff::Instant;

TEST(LoginBackoff, TellsARefusedPasswordFromOtherFailures) {
    const struct {
        std::optional<std::string> sqlstate;
        std::string message;
        bool refused;
    } cases[] = {
        {"28P01", "password authentication failed for user \"app\"", true},
        {"28000", "Access denied for user 'app'@'localhost' (using password: YES)", true},
        {std::nullopt,
         "connection to server at \"127.0.0.1\", port 5432 failed: FATAL:  password authentication failed for user "
         "\"app\"",
         true},
        {"53300", "Too many connections", false},
        {"42501", "Access denied for user 'app'@'%' to database 'shop'", false},
        {std::nullopt, "connection to server at \"127.0.0.1\", port 1 failed: Connection refused", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        // The code decides where there is one, and the text only when it is missing, as with a
        // failed connection. "Access denied" alone is not enough: with 42501 the login worked and
        // only the database was forbidden, so waiting would not help.
        EXPECT_EQ(LoginBackoff::isPasswordRefusal(DBError{c.sqlstate, c.message}), c.refused);
    }
}

TEST(LoginBackoff, WaitsFiveSecondsDoublingToAMinuteUntilForgotten) {
    LoginBackoff backoff;
    const DBError server{"28000", "Access denied for user 'app'"};
    // The clock is a plain value here. The rounds start at 1000, 1005, 1015, 1035, 1075 and 1135
    // s, each at the very moment the wait before it ends.
    Instant now{1000s};
    EXPECT_FALSE(backoff.refusal("shop", now));
    const struct { std::chrono::seconds wait; } rounds[] = {{5s}, {10s}, {20s}, {40s}, {60s}, {60s}};
    for (const auto& round : rounds) {
        SCOPED_TRACE(round.wait.count());
        // Each call records one more refusal and returns the error to show, which keeps the
        // server's code and quotes its message in brackets.
        const DBError said = backoff.refused("shop", "app", server, now);
        EXPECT_EQ(said.sqlstate, server.sqlstate);
        EXPECT_EQ(said.message, "the database refused the password of app: the box tries it again in " +
                                    std::to_string(round.wait.count()) +
                                    " s, or at once when a new one is saved (Access denied for user 'app')");
        // Asking during the wait gives back the same error, with the full wait in its text rather
        // than the seconds left.
        EXPECT_EQ(backoff.refusal("shop", now), said);
        EXPECT_TRUE(backoff.refusal("shop", now + round.wait - 1ms));
        EXPECT_FALSE(backoff.refusal("other", now));
        now += round.wait;
        // The end of the wait is exclusive: 1 ms before it the login is still held back, at it the
        // login may go. Running out does not reset the doubling, or the next round would expect 5
        // s again.
        EXPECT_FALSE(backoff.refusal("shop", now));
    }
    backoff.refused("shop", "app", server, now);
    backoff.forget("shop");
    EXPECT_FALSE(backoff.refusal("shop", now));
    // Forgetting clears the count as well as the wait, so the next refusal starts again at 5 s
    // instead of staying at 60 s.
    EXPECT_NE(backoff.refused("shop", "app", server, now).message.find("again in 5 s,"), std::string::npos);
}

// A real driver that counts its logins.
class CountingDriver final : public DBDriver {
public:
    explicit CountingDriver(std::shared_ptr<const DBDriver> real) : real_(std::move(real)) {}
    SQLDialect dialect() const override { return real_->dialect(); }
    const DBSchemaReader& schema() const override { return real_->schema(); }
    std::shared_ptr<DBSession> open(const DBTarget& target) const override {
        // Counted before the real driver is asked, so a login that ends in an exception counts
        // too.
        ++logins;
        return real_->open(target);
    }
    // Mutable because open() is const, and atomic so that logins can be counted from any thread
    // while the test reads the number.
    mutable std::atomic<int> logins = 0;

private:
    std::shared_ptr<const DBDriver> real_;
};

struct Engine {
    std::string label;
    std::optional<DBTarget> target;  // the login "pwchange"; none: the server cannot run here
    // Changes the password on the server only, through an administrator's session; what the
    // service has saved stays as it was. Empty when there is no target.
    std::function<void(const std::string&)> setPassword;
};

// Makes the role afresh on the shared server, so a password left by an earlier run that stopped
// halfway does not matter. The returned function keeps its own copy of the helper that opens a
// superuser session for each statement.
Engine postgres() {
    testing::PostgresServer* pg = testing::PostgresServer::shared();
    if (!pg) return {"postgres", std::nullopt, {}};
    const auto super = [pg](const std::string& sql) {
        auto session = pgtest::open(pg->superTarget());
        pgtest::exec(*session, sql);
        session->close();
    };
    super("drop role if exists pwchange");
    super("create role pwchange login password 'before'");
    return {"postgres", pg->target("pwchange", "before"),
            [super](const std::string& password) { super("alter role pwchange password '" + password + "'"); }};
}

Engine mariadb() {
    if (testing::MariaDBServer::unavailable()) return {"mariadb", std::nullopt, {}};
    testing::MariaDBServer* maria = testing::MariaDBServer::shared();
    maria->rootSQL(
        "drop user if exists 'pwchange'@'%'; create user 'pwchange'@'%' identified by 'before';"
        "grant select on tolvan_test.* to 'pwchange'@'%';");
    // Takes the server's address and the other settings from the ordinary test login and swaps
    // only the user and the password.
    DBTarget target = maria->appTarget();
    target.connection.user = "pwchange";
    target.password = "before";
    return {"mariadb", target, [maria](const std::string& password) {
                maria->rootSQL("alter user 'pwchange'@'%' identified by '" + password + "'");
            }};
}

// After the server's password changes, a query costs one refused login, and
// the next ones none until the back-off has run out or a new password is saved.
TEST(LoginBackoffOnRealServers, APasswordChangeCostsOneRefusedLoginNotOnePerQuery) {
    for (const auto& make : {postgres, mariadb}) {
        const Engine engine = make();
        SCOPED_TRACE(engine.label);
        if (!engine.target) continue;
        testing::TempDir dir;
        auto driver = std::make_shared<CountingDriver>(standardDBDrivers().driver(engine.target->connection.kind));
        // The counting driver is registered under the kind of the real one, so the service picks
        // it without knowing. The service gets only a pointer to this registry, and its clock a
        // reference to the seconds, so both are declared before the services and outlive them.
        const DBDrivers drivers({{engine.target->connection.kind.value(), driver}});
        std::atomic<std::int64_t> seconds{1000};
        DatabaseService::Options options;
        options.drivers = &drivers;
        options.monotonic = [&seconds] { return DatabaseService::TimePoint(std::chrono::seconds(seconds.load())); };
        options.log = [](std::string_view) {};
        DatabaseServices services(dir.path(), std::make_shared<testing::MemorySecretStore>(), options);
        DBConnection connection = engine.target->connection;
        connection.id = "db";
        connection.name = "db";
        services.service().save(SaveConnection{connection, engine.target->password}, true);
        // Runs one query to its end and answers nothing on success or the error's text. A refused
        // login may show up as a failed page or as an exception, and both become the same kind of
        // answer.
        const auto query = [&]() -> std::optional<std::string> {
            QueryRequest request;
            request.sql = "select 1";
            try {
                ResultPage page = services.runs().query("db", request);
                while (page.state.isRunning()) page = services.service().page(page.resultID, 0, 500);
                services.service().release(page.resultID);
                if (const auto* failed = page.state.failed()) return failed->error.message;
                return std::nullopt;
            } catch (...) {
                return DaemonError::wrapping(std::current_exception()).message();
            }
        };
        ASSERT_EQ(query(), std::nullopt);

        engine.setPassword("after");
        services.service().save(SaveConnection{connection, engine.target->password}, true);  // no session kept
        // Read after the save, so that only logins made by the queries below are counted.
        const int before = driver->logins.load();
        const std::string said = "the database refused the password of pwchange: the box tries it again in ";
        for (int i = 0; i < 3; ++i) {
            SCOPED_TRACE(i);
            const std::optional<std::string> refused = query();
            ASSERT_TRUE(refused);
            EXPECT_EQ(refused->rfind(said, 0), 0u) << *refused;
            // The clock stands still during the loop: the first query logs in and is refused, the
            // second and third get the same message without a login, and the count stays at one
            // more than before.
            EXPECT_EQ(driver->logins.load(), before + 1);
        }
        // Exactly the first wait passes, so one more login is tried. It is refused too, and the
        // wait doubles to 10 s.
        seconds += 5;
        EXPECT_EQ(query().value_or("").rfind(said + "10 s", 0), 0u);
        EXPECT_EQ(driver->logins.load(), before + 2);

        // The clock has not moved and the 10 s are still running, so success here shows that
        // saving a password ends the wait at once.
        services.service().save(SaveConnection{connection, std::string("after")}, true);
        EXPECT_EQ(query(), std::nullopt);
        engine.setPassword("before");
    }
}

}  // namespace
}  // namespace tolvan::loginbackoff
