// A login refused because it holds all the connections it may have is a
// database that cannot be reached now, on each engine alike: real servers on
// loopback, a login given a limit of one connection and that one held open.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "TolvanCore/db/SaveConnection.h"
#include "TolvanCore/json/RecordCoding.h"
#include "TolvanDaemon/database/DBDrivers.h"
#include "TolvanDaemon/database/DBSession.h"
#include "TolvanDaemon/database/DatabaseService.h"
#include "tests/TolvanDaemon/drivers/PostgresTestSupport.h"
#include "tests/TolvanDaemon/routes/RunningBox.h"
#include "tests/support/MariaDBServer.h"
#include "tests/support/PostgresServer.h"

namespace tolvan {
namespace {

using testing::RunningBox;
using Door = RunningBox::Door;

struct LimitedLogin {
    std::string engine;
    std::optional<DBTarget> target;  // a login that may hold one connection; none: no server here
    std::string refusal;             // what the server says to its second login
    std::string detail;              // the error's detail; empty: none
};

LimitedLogin postgresLogin() {
    testing::PostgresServer* pg = testing::PostgresServer::shared();
    if (!pg) return {"postgres", std::nullopt, "", ""};
    auto super = pgtest::open(pg->superTarget());
    pgtest::exec(*super, "drop role if exists limited");
    pgtest::exec(*super, "create role limited login password 'limited-secret' connection limit 1");
    super->close();
    return {"postgres", pg->target("limited", "limited-secret"), "too many connections for role \"limited\"", ""};
}

LimitedLogin mariadbLogin() {
    if (testing::MariaDBServer::unavailable()) return {"mariadb", std::nullopt, "", ""};
    testing::MariaDBServer* maria = testing::MariaDBServer::shared();
    maria->rootSQL(
        "drop user if exists 'limited'@'%'; create user 'limited'@'%' identified by 'limited-secret' with "
        "max_user_connections 1; grant select on tolvan_test.* to 'limited'@'%';");
    DBTarget target = maria->appTarget();
    target.connection.user = "limited";
    target.password = "limited-secret";
    return {"mariadb", target, "User 'limited' has exceeded the 'max_user_connections' resource (current value: 1)",
            "mysql error 1226"};
}

TEST(DatabaseLoginLimitRoutes, ALoginPastItsConnectionLimitIsADatabaseThatCannotBeReachedNow) {
    for (const auto& make : {postgresLogin, mariadbLogin}) {
        const LimitedLogin login = make();
        SCOPED_TRACE(login.engine);
        if (!login.target) continue;
        RunningBox box;
        DBConnection connection = login.target->connection;
        connection.id = "limited";
        connection.name = "limited";
        box.services->database->save(SaveConnection{connection, login.target->password}, true);
        // The login's one connection, held by someone else.
        const std::shared_ptr<DBSession> held = standardDBDrivers().driver(connection.kind)->open(*login.target);

        for (const Door door : {Door::Admin, Door::Device}) {
            SCOPED_TRACE(testing::doorName(door));
            const testing::HttpAnswer answer =
                box.request(door, "POST", "/v1/db/limited/query", R"({"sql":"select 1"})");
            EXPECT_EQ(answer.status, 502) << answer.body;
            const Json error = parseJson(answer.body)["error"];
            EXPECT_EQ(error["code"], "db_unavailable") << answer.body;
            EXPECT_FALSE(error.contains("sqlstate")) << answer.body;
            EXPECT_NE(error["message"].get<std::string>().find(login.refusal), std::string::npos) << answer.body;
            if (!login.detail.empty()) {
                EXPECT_EQ(error["detail"], login.detail);
            }
        }
        held->close();
    }
}

}  // namespace
}  // namespace tolvan
