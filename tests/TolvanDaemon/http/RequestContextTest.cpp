/*
 * Checks how a RequestContext reads one request: its path, query, headers, path parameters and the
 * text that names the sender. Each test builds the context from a plain RequestData, without a
 * server, and compares what the accessors return, mostly over a table whose failing row
 * SCOPED_TRACE names. The last test covers the equality and hashing of Principal, which the origin
 * text depends on.
 */
#include "TolvanDaemon/http/RequestContext.h"

#include <unordered_set>

#include <gtest/gtest.h>

#include "TolvanDaemon/base/DaemonError.h"

namespace tolvan {
namespace {

using Items = std::vector<std::pair<std::string, std::string>>;

TEST(RequestContext, SplitsPathAndQueryItems) {
    // Only query items are decoded; the path keeps its escapes, as /a%20b shows. An item splits at
    // its first =, so eq=a=b gives the value a=b, and a plus sign stays a plus. Empty pieces
    // between & are dropped, and a value with a broken escape is kept as written.
    const struct {
        const char* target;
        const char* path;
        Items query;
    } cases[] = {
        {"/v1/files", "/v1/files", {}},
        {"", "/", {}},
        {"/x?", "/x", {}},
        {"/x?a=1&b=two", "/x", {{"a", "1"}, {"b", "two"}}},
        {"/x?a=1&a=2", "/x", {{"a", "1"}, {"a", "2"}}},
        {"/x?flag&&v=", "/x", {{"flag", ""}, {"v", ""}}},
        {"/x?path=src%2Fmain.cpp&q=a+b%20c", "/x", {{"path", "src/main.cpp"}, {"q", "a+b c"}}},
        {"/x?eq=a=b", "/x", {{"eq", "a=b"}}},
        {"/x?bad=%zz&cut=%4", "/x", {{"bad", "%zz"}, {"cut", "%4"}}},
        {"/a%20b?x=1", "/a%20b", {{"x", "1"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target);
        const RequestContext ctx(RequestData{"GET", c.target});
        EXPECT_EQ(ctx.path(), c.path);
        EXPECT_EQ(ctx.queryItems(), c.query);
    }
    const RequestContext ctx(RequestData{"GET", "/x?a=1&a=2"});
    // A repeated name answers with its first value here, while queryItems keeps both.
    EXPECT_EQ(ctx.query("a"), "1");
    EXPECT_EQ(ctx.query("b"), std::nullopt);
}

TEST(RequestContext, PercentDecodesOnlyWholeEscapes) {
    // One broken escape refuses the whole text, where a query value would fall back to its raw
    // form: a%41b% gives nothing although its %41 is good.
    const struct {
        const char* text;
        std::optional<std::string> decoded;
    } cases[] = {
        {"plain", "plain"},
        {"a%2Fb", "a/b"},
        {"%41%62", "Ab"},
        {"%e2%82%ac", "\xe2\x82\xac"},
        {"%00", std::string(1, '\0')},
        {"%", std::nullopt},
        {"%4", std::nullopt},
        {"%g1", std::nullopt},
        {"100%", std::nullopt},
        {"a%41b%2Fc", "aAb/c"},
        {"a%41b%", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(percentDecodeBytes(c.text), c.decoded);
    }
}

TEST(RequestContext, JoinsRepeatedHeadersAndIgnoresNameCase) {
    RequestData data{"GET", "/"};
    data.headers = {{"Authorization", "Bearer a"}, {"Host", "x"}, {"authorization", "Bearer b"}};
    const RequestContext ctx(std::move(data));
    EXPECT_EQ(ctx.header("AUTHORIZATION"), "Bearer a, Bearer b");
    EXPECT_EQ(ctx.header("host"), "x");
    EXPECT_EQ(ctx.header("Cookie"), std::nullopt);

    // Seen in place, the same text: joined where the name repeats.
    for (const std::string_view name : {"AUTHORIZATION", "host", "Cookie"}) {
        SCOPED_TRACE(std::string(name));
        // The view may point into this string, so it is declared first and has to outlive the
        // view.
        std::string joined;
        const auto view = ctx.header(name, joined);
        EXPECT_EQ(view ? std::optional<std::string>(std::string(*view)) : std::nullopt, ctx.header(name));
    }
}

TEST(RequestContext, PathParamsAreTheRoutesOnly) {
    RequestContext ctx(RequestData{"GET", "/"});
    ctx.setPathParams({{"repo", "r1"}});
    EXPECT_EQ(ctx.pathParam("repo"), "r1");
    try {
        // A name the route did not set is an Internal error, not an empty value; the router tests
        // see the same case as a 500.
        ctx.pathParam("other");
        FAIL() << "expected an error";
    } catch (const DaemonError& e) {
        EXPECT_EQ(e.code(), ErrorCode::Internal);
    }
}

TEST(RequestContext, OriginNamesTheSender) {
    const SocketAddress ip{SocketAddress::Family::Ip, "192.168.1.20", 50000, {}};
    const SocketAddress unixPeer{SocketAddress::Family::Unix, {}, 0, {}};
    const SocketAddress unixLocal{SocketAddress::Family::Unix, {}, 0, "/run/tolvan/admin.sock"};
    // The principal is looked at first: the admin and agent rows have the same addresses and
    // differ only in it. A device adds its remote IP to its name, or "unknown" without one. With
    // no principal the remote address decides, and a local unix address is enough to say "unix
    // socket".
    const struct {
        const char* name;
        std::optional<Principal> principal;
        std::optional<SocketAddress> remote;
        std::optional<SocketAddress> local;
        const char* origin;
    } cases[] = {
        {"admin", Principal::admin(), unixPeer, unixLocal, "admin socket"},
        {"agent", Principal::agent(), unixPeer, unixLocal, "agent socket"},
        {"device", Principal::device("d1", "Anna's iPad"), ip, std::nullopt, "Anna's iPad (192.168.1.20)"},
        {"device without address", Principal::device("d1", "Pad"), std::nullopt, std::nullopt, "Pad (unknown)"},
        {"unix peer", std::nullopt, unixPeer, std::nullopt, "unix socket"},
        {"unix local only", std::nullopt, std::nullopt, unixLocal, "unix socket"},
        {"ip", std::nullopt, ip, std::nullopt, "192.168.1.20"},
        {"nothing", std::nullopt, std::nullopt, std::nullopt, "unknown"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RequestContext ctx(RequestData{"GET", "/", {}, {}, c.remote, c.local});
        if (c.principal) ctx.setPrincipal(*c.principal);
        EXPECT_EQ(ctx.origin(), c.origin);
    }
}

TEST(Principal, ComparesAndHashesByCaseAndDevice) {
    const Principal values[] = {Principal::admin(), Principal::agent(), Principal::device("1", "a"),
                                Principal::device("1", "b"), Principal::device("2", "a")};
    std::unordered_set<Principal> set(std::begin(values), std::end(values));
    // Both parts of a device count, so 1/a and 1/b are different values and all five stay in the
    // set.
    EXPECT_EQ(set.size(), 5u);
    EXPECT_EQ(Principal::device("1", "a"), Principal::device("1", "a"));
    EXPECT_NE(Principal::admin(), Principal::agent());
    EXPECT_EQ(set.count(Principal::device("2", "a")), 1u);
}

}  // namespace
}  // namespace tolvan
