#include "TolvanUI/models/connections/ConnectionDraft.h"

#include <optional>

#include <gtest/gtest.h>

namespace tolvan::ui::testing {
namespace {

TEST(ConnectionDraft, AChangeOfKindMovesThePortOnlyWhenItWasTheOldDefault) {
    const struct Case {
        const char* name;
        DBKind from;
        const char* port;
        const char* database;
        const char* host;
        DBKind to;
        const char* portAfter;
        const char* databaseAfter;
        const char* hostAfter;
    } cases[] = {
        {"default follows", DBKind::postgres(), "5432", "shop", "h", DBKind::mysql(), "3306", "shop", "h"},
        {"typed port stays", DBKind::postgres(), "6543", "shop", "h", DBKind::mysql(), "6543", "shop", "h"},
        {"empty port gets the default", DBKind::postgres(), "", "shop", "h", DBKind::mysql(), "3306", "shop", "h"},
        {"letters stay", DBKind::postgres(), "abc", "shop", "h", DBKind::mysql(), "abc", "shop", "h"},
        {"same kind changes nothing", DBKind::postgres(), "", "shop", "h", DBKind::postgres(), "", "shop", "h"},
        {"to sqlite keeps a path", DBKind::postgres(), "5432", "/a.db", "h", DBKind::sqlite(), "5432", "/a.db", "h"},
        {"to sqlite clears a name", DBKind::postgres(), "5432", "shop", "h", DBKind::sqlite(), "5432", "", "h"},
        {"from sqlite resets all", DBKind::sqlite(), "abc", "/a.db", "", DBKind::postgres(), "5432", "", "localhost"},
        {"from sqlite keeps a host", DBKind::sqlite(), "3306", "/a.db", "h", DBKind::postgres(), "5432", "", "h"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ConnectionDraft draft;
        DBConnection start = draft.connection();
        start.kind = c.from;
        start.database = c.database;
        start.host = c.host;
        draft.setConnection(start);
        draft.setPort(QString::fromUtf8(c.port));
        draft.setKind(c.to);
        EXPECT_EQ(draft.connection().kind, c.to);
        EXPECT_EQ(draft.port(), QString::fromUtf8(c.portAfter));
        EXPECT_EQ(draft.connection().database, c.databaseAfter);
        EXPECT_EQ(draft.connection().host, c.hostAfter);
    }
}

TEST(ConnectionDraft, EnvironmentAndAccessMoveTheirNeighbours) {
    ConnectionDraft draft;
    draft.setEnvironment(DBEnvironment::Staging);
    EXPECT_EQ(draft.connection().idleTimeoutSeconds, 1800);
    draft.setIdleTimeout(900);
    draft.setEnvironment(DBEnvironment::Production);
    EXPECT_EQ(draft.connection().idleTimeoutSeconds, 900);

    draft.setAccess(DBAccess::Direct);
    draft.setRemoteWrites(true);
    EXPECT_TRUE(draft.connection().remoteWrites);
    draft.setAccess(DBAccess::ReadOnly);
    EXPECT_FALSE(draft.connection().remoteWrites);
    draft.setAccess(DBAccess::Preview);
    EXPECT_FALSE(draft.connection().remoteWrites);

    draft.setAgentQueries(true);
    EXPECT_EQ(draft.connection().agentQueries, std::optional(true));
    draft.setAgentQueries(false);
    EXPECT_EQ(draft.connection().agentQueries, std::nullopt);
}

}  // namespace
}  // namespace tolvan::ui::testing
