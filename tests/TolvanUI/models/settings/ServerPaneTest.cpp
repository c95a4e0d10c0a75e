/*
 * Checks the texts ServerPane derives for the server settings: the status line with its advice,
 * the certificate fingerprint, and the lists of recent writes and queries. The functions are
 * static and take plain values, so no server or event loop is needed. Tables cover the status and
 * the fingerprint, while the lists are built from generated records.
 */
#include "TolvanUI/models/settings/ServerPane.h"

#include <gtest/gtest.h>

#include <QStringList>

#include "TolvanCore/git/RemoteGitWrite.h"
#include "TolvanCore/workspace/AgentQuery.h"

namespace tolvan::ui {
namespace {

TEST(ServerPane, StatusLineFollowsTheStateAndRemoteAccess) {
    const ServerFailure inUse{"Port 6868 is in use by nginx (pid 12).",
                              QStringLiteral("Quit it, then turn the server on.")};
    // The stopped row has remote access on and still reads just "Off"; only a running server words
    // the two settings differently. Advice exists solely for a failure that brings some.
    const struct {
        const char* name;
        ServerState state;
        bool remote;
        QString text;
        std::optional<QString> advice;
    } cases[] = {
        {"stopped", ServerState::stopped(), true, "Off", std::nullopt},
        {"starting", ServerState::starting(), false, "Starting…", std::nullopt},
        {"running locally", ServerState::running(), false, "On :6868, this computer only", std::nullopt},
        {"running for devices", ServerState::running(), true, "On :6868 (HTTPS), reachable from iPad / iPhone",
         std::nullopt},
        {"failed with advice", ServerState::failed(inUse), false, inUse.sentence, inUse.advice},
        {"failed without advice", ServerState::failed({"No certificate.", std::nullopt}), true, "No certificate.",
         std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ServerPane::statusText(c.state, 6868, c.remote), c.text);
        EXPECT_EQ(ServerPane::advice(c.state), c.advice);
    }
}

TEST(ServerPane, CertificateRowNeedsRemoteAccessAndAnIdentity) {
    const std::string pin(64, 'a');
    // Both conditions must hold. An identity kept from earlier remote access stays hidden while
    // access is off, and an empty pin counts as no identity.
    const struct {
        const char* name;
        bool remote;
        std::optional<std::string> pin;
        bool shown;
    } cases[] = {
        {"remote access with identity", true, pin, true},
        {"remote access before the identity exists", true, std::nullopt, false},
        {"local only, identity kept from before", false, pin, false},
        {"empty pin", true, std::string(), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto shown = ServerPane::fingerprint(c.remote, c.pin);
        // Ends the test on a mismatch; where both sides agree on nothing shown, the block below is
        // skipped.
        ASSERT_EQ(shown.has_value(), c.shown);
        if (shown) {
            // Upper-case groups of four: sixteen groups for a SHA-256 pin.
            EXPECT_EQ(shown->split(u' ').size(), 16);
            EXPECT_TRUE(shown->startsWith(QStringLiteral("AAAA AAAA")));
        }
    }
}

RemoteGitWrite paneWrite(int n, const std::string& path) {
    RemoteGitWrite w;
    // The number is spread over the last two bytes, low byte last, so ids are distinct and
    // repeatable: 60 gives 60 in byte 15 and 0 in byte 14. Plain random ids would serve less well
    // in a failure message.
    w.id.bytes[15] = static_cast<std::uint8_t>(n);
    w.id.bytes[14] = static_cast<std::uint8_t>(n >> 8);
    // One minute per number, so a higher number is a later write: number 60 lies an hour after the
    // base time.
    w.at = Timestamp::fromMillis(1'700'000'000'000 + n * 60'000LL);
    w.from = "iPad";
    w.action = "stage";
    w.checkout = "shop";
    w.path = path;
    return w;
}

TEST(ServerPane, ActivityListsKeepTheNewestFiftyOnOneLineEach) {
    std::vector<RemoteGitWrite> writes;
    // Counts down so that the newest write comes first, the order in which the rows are expected
    // to come out.
    for (int n = 60; n > 0; --n) writes.push_back(paneWrite(n, "file" + std::to_string(n)));
    // A line break inside the path is the case that could split a row in two.
    writes[0].path = "a\nb";
    const auto rows = ServerPane::writeRows(writes);
    ASSERT_EQ(rows.size(), 50u);
    EXPECT_EQ(rows.front().id, QString::fromStdString(writes.front().id.text()));
    // Index 49 holds write 11, since the list starts at 60; writes 10 to 1 are cut off.
    EXPECT_EQ(rows.back().id, QString::fromStdString(writes[49].id.text()));
    // The row is one line; the tool tip keeps the text as the box logged it.
    EXPECT_FALSE(rows.front().text.contains(u'\n'));
    EXPECT_TRUE(rows.front().toolTip.contains(QStringLiteral("a\nb")));
    EXPECT_FALSE(rows.front().time.isEmpty());

    AgentQuery query;
    query.connection = query.connectionName = "shop";
    query.statement = "select 1";
    query.rows = 1;
    const auto queries = ServerPane::queryRows({query});
    ASSERT_EQ(queries.size(), 1u);
    // Fixes only the beginning, connection name and statement, and leaves open what follows.
    EXPECT_TRUE(queries[0].text.startsWith(QStringLiteral("shop: select 1")));
    EXPECT_TRUE(ServerPane::queryRows({}).empty());
}

}  // namespace
}  // namespace tolvan::ui
