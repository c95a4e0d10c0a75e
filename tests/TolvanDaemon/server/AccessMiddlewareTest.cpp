/*
 * Runs the host, key, peer and agent checks one at a time on requests built by hand, with no
 * server or socket, and tests the relative path check beside them. Each middleware gets a context
 * and a next step that notes it was reached; a pass or a DaemonError then becomes one string,
 * which the tables compare. Status code and wording are thus both fixed by these tests. Only the
 * key test needs stored state, which it writes to a temporary folder before opening the device
 * store.
 */
#include <gtest/gtest.h>

#include "TolvanCore/devices/DeviceKey.h"
#include "TolvanCore/io/AtomicFile.h"
#include "TolvanCore/json/RecordCoding.h"
#include "TolvanDaemon/base/DaemonError.h"
#include "TolvanDaemon/devices/DeviceStore.h"
#include "TolvanDaemon/fs/RelativePath.h"
#include "TolvanDaemon/http/RequestContext.h"
#include "TolvanDaemon/http/Response.h"
#include "TolvanDaemon/server/AgentReadOnlyMiddleware.h"
#include "TolvanDaemon/server/AuthMiddleware.h"
#include "TolvanDaemon/server/HostMiddleware.h"
#include "TolvanDaemon/server/PeerMiddleware.h"
#include "tests/support/FakeClock.h"
#include "tests/support/TempDir.h"

namespace tolvan {
namespace {

RequestContext request(std::string method, std::string target,
                       std::vector<std::pair<std::string, std::string>> headers = {}) {
    RequestData data;
    data.method = std::move(method);
    data.target = std::move(target);
    data.headers = std::move(headers);
    data.remoteAddress = SocketAddress{SocketAddress::Family::Ip, "192.168.1.7", 50000, {}};
    return RequestContext(std::move(data));
}

// Runs a middleware; answers "passed" with the principal it left, or the
// refusal's code and message.
template <class M>
std::string outcome(const M& middleware, RequestContext context) {
    try {
        // Stays empty unless the next step runs, so a middleware that returned without calling it
        // or throwing would match no expected text.
        std::string seen;
        middleware(context, [&](RequestContext& c) {
            seen = "passed";
            // A device principal adds its name and any other only "with a role". Plain "passed"
            // means that the request went through with no principal set.
            if (const auto& p = c.principal()) seen += p->isDevice() ? " as " + p->name : " with a role";
            return Response{};
        });
        return seen;
    } catch (const DaemonError& e) {
        return std::to_string(e.status().code) + " " + e.message();
    }
}

// A port is cut only where it is unambiguous: after a closing bracket or after a single colon.
// With more colons and no brackets, as in "::1" or "a:b:c", the value stays whole, since its last
// part may belong to an address.
TEST(HostMiddleware, HostNameDropsThePortAndBrackets) {
    const struct {
        const char* value;
        const char* host;
    } cases[] = {
        {"localhost:6868", "localhost"},
        {"127.0.0.1", "127.0.0.1"},
        {"[::1]:6868", "::1"},
        {"[::1]", "::1"},
        {"::1", "::1"},
        {"a:b:c", "a:b:c"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(HostMiddleware::hostName(c.value), c.host);
    }
}

// Strict decides which hosts are accepted, not whether one is needed: an empty or absent header is
// refused with 400 in either mode.
TEST(HostMiddleware, StrictAcceptsOnlyLoopbackHosts) {
    const struct {
        bool strict;
        std::optional<std::string> host;
        const char* expected;
    } cases[] = {
        {true, "localhost:6868", "passed"},
        {true, "127.0.0.1", "passed"},
        {true, "[::1]:6868", "passed"},
        {true, "::1", "passed"},
        {true, "192.168.1.20:6868", "403 unexpected Host header"},
        {true, "evil.example:6868", "403 unexpected Host header"},
        {false, "192.168.1.20:6868", "passed"},
        {true, std::nullopt, "400 missing Host header"},
        {false, "", "400 missing Host header"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.host.value_or("(none)"));
        std::vector<std::pair<std::string, std::string>> headers;
        // No value means no header at all, which differs from the row that sends an empty one.
        if (c.host) headers.emplace_back("host", *c.host);
        EXPECT_EQ(outcome(HostMiddleware{c.strict}, request("GET", "/health", headers)), c.expected);
    }
}

TEST(AuthMiddleware, KeysAndOpenPaths) {
    testing::TempDir dir;
    testing::FakeClock clock;
    const std::string padKey = DeviceKey::make("00000000000000a1");
    // This key belongs to a removed device whose hash stays in the store, so it is answered with
    // the device's name and removal date and not as a merely wrong key.
    const std::string goneKey = DeviceKey::make("00000000000000b2");
    DeviceStore::FileContent content;
    content.devices.push_back({.id = "00000000000000a1",
                               .name = "Pad",
                               .kind = DeviceKind::Ipad,
                               .keyHash = DeviceStore::keyHash(padKey),
                               .pairedAt = Timestamp{0}});
    content.removed.push_back({.id = "00000000000000b2",
                               .name = "Phone",
                               .removedAt = Timestamp{1704164645000},
                               .keyHash = DeviceStore::keyHash(goneKey)});
    // The file must be in place before DeviceStore::open reads the folder. It holds only hashes;
    // the plain keys exist just in this test.
    writeFileAtomically(dir / "devices.json", encodeJson(content, true));
    const AuthMiddleware auth{DeviceStore::open(dir.path(), "Box"), &clock};
    // The date goes through the same helper the middleware offers, so the expected text follows
    // its format.
    const std::string removed = "401 Phone was removed from Box on " +
                                AuthMiddleware::removalDate(Timestamp{1704164645000}) + ": pair it again on the box";

    const struct {
        const char* target;
        std::optional<std::string> authorization;
        std::string expected;
    } cases[] = {
        {"/health", std::nullopt, "passed"},
        {"/health?x=1", std::nullopt, "passed"},
        {"/v1/pair", std::nullopt, "passed"},
        {"/health", "Bearer " + padKey, "passed as Pad"},
        {"/v1/repos", "Bearer " + padKey, "passed as Pad"},
        {"/v1/repos", "bearer " + padKey, "401 missing or wrong key"},
        {"/v1/repos", "Bearer " + padKey + "x", "401 missing or wrong key"},
        {"/v1/repos", std::nullopt, "401 missing or wrong key"},
        {"/health/", std::nullopt, "401 missing or wrong key"},
        {"/v1/pair/x", std::nullopt, "401 missing or wrong key"},
        {"/health", "Bearer " + goneKey, removed},
        {"/v1/pair", "Bearer " + goneKey, removed},
    };
    // Open paths match exactly once the query is cut off: "/health?x=1" passes without a key,
    // "/health/" does not. Being open does not skip a key that is sent: a good one still sets the
    // principal, and a removed one is refused even there. The word Bearer is matched with its
    // case.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.target) + " " + c.authorization.value_or("(no key)"));
        std::vector<std::pair<std::string, std::string>> headers;
        if (c.authorization) headers.emplace_back("Authorization", *c.authorization);
        EXPECT_EQ(outcome(auth, request("GET", c.target, headers)), c.expected);
    }

    // outcome keeps only status and message, so the middleware is called directly here to reach
    // the custom code and the detail.
    try {
        RequestContext context = request("GET", "/health", {{"Authorization", "Bearer " + goneKey}});
        auth(context, [](RequestContext&) { return Response{}; });
        ADD_FAILURE() << "admitted";
    } catch (const DaemonError& e) {
        EXPECT_EQ(e.customCode(), "device_removed");
        // The stored 1704164645000 milliseconds written as a UTC time.
        EXPECT_EQ(e.detail(), "2024-01-02T03:04:05Z");
    }
    // The accepted key left its address and time with the store.
    EXPECT_EQ(auth.devices->device("00000000000000a1")->lastAddress, "192.168.1.7");
}

TEST(PeerMiddleware, AnswersOnlyTheOwnUser) {
    // The rule is equality with uid 1000, not privilege: root, uid 0, is refused like any other
    // user. Credentials that cannot be read are refused too, with a message of their own.
    const PeerMiddleware admin{1000, Principal::admin()};
    const struct {
        std::optional<uid_t> uid;
        const char* expected;
    } cases[] = {
        {1000, "passed with a role"},
        {0, "403 the socket only answers its own user"},
        {1001, "403 the socket only answers its own user"},
        {std::nullopt, "403 cannot read the peer credentials of the socket"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.uid ? std::to_string(*c.uid) : "(none)");
        RequestData data;
        data.method = "GET";
        data.target = "/v1/repos";
        // Only the uid changes between rows; the other two numbers stay the same and do not affect
        // the outcome.
        if (c.uid) data.peerCredentials = PeerCredentials{42, *c.uid, 100};
        EXPECT_EQ(outcome(admin, RequestContext(std::move(data))), c.expected);
    }
}

// Reads pass by method, while a POST passes only on certain paths. The query route needs a name
// between its slashes, so "/v1/db//query" is refused, and a trailing slash makes
// "/v1/agents/notify/" a different path. A query string does not count against a match.
TEST(AgentReadOnlyMiddleware, OnlyReadsQueriesAndNotices) {
    const std::string refused = "403 the agent socket is read-only: no writes, switches, pairing or device admin";
    const struct {
        const char* method;
        const char* target;
        std::string expected;
    } cases[] = {
        {"GET", "/v1/repos", "passed"},          {"HEAD", "/v1/repos", "passed"},
        {"POST", "/v1/db/c1/query", "passed"},   {"POST", "/v1/db/c1/query?x=1", "passed"},
        {"POST", "/v1/agents/notify", "passed"}, {"POST", "/v1/db//query", refused},
        {"POST", "/v1/agents/notify/", refused}, {"POST", "/v1/db/c1/apply", refused},
        {"POST", "/v1/pair", refused},           {"DELETE", "/v1/repos/r1", refused},
        {"PUT", "/v1/projects", refused},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.method) + " " + c.target);
        EXPECT_EQ(outcome(AgentReadOnlyMiddleware{}, request(c.method, c.target)), c.expected);
    }
}

// Only a whole segment of two dots is refused, so "a..b/c" and "..." pass, while "a/../b" fails
// although it would end up inside the root. The empty path is accepted; a leading slash, a line
// break and a zero byte are not.
TEST(CheckRelativePath, RefusesWhatLeavesTheRoot) {
    const struct {
        // A std::string with a given length, since the row with a zero byte would otherwise end at
        // it and become "a", a valid path.
        std::string path;
        bool ok;
    } cases[] = {
        {"src/main.cpp", true},
        {"a..b/c", true},
        {"a//b", true},
        {"...", true},
        {"", true},
        {"../x", false},
        {"a/../b", false},
        {"a/..", false},
        {"/etc/passwd", false},
        {"a\nb", false},
        {std::string("a\0b", 3), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        if (c.ok) {
            EXPECT_NO_THROW(checkRelativePath(c.path));
        } else {
            try {
                checkRelativePath(c.path);
                // Records the failure without throwing, so the catch below handles only real
                // refusals.
                ADD_FAILURE() << "accepted";
            } catch (const DaemonError& e) {
                EXPECT_EQ(e.code(), ErrorCode::Invalid);
                // The path comes back unchanged in the message, even with a line break or zero
                // byte, and the string comparison covers what follows that byte.
                EXPECT_EQ(e.message(), "invalid path: " + c.path);
            }
        }
    }
}

}  // namespace
}  // namespace tolvan
