/*
 * Drives a Router without a network: each test registers routes, hands it a request and checks the
 * Response that comes back. Covered are the matching of methods and paths, the question whether a
 * request can be answered at once, refused registrations, the nesting of middlewares, and the
 * turning of exceptions into JSON error bodies. Handlers answer with their own name or write to a
 * log, so a test can tell which code ran and in what order. The last two tests check the JSON and
 * error responses on their own.
 */
#include "TolvanDaemon/http/Router.h"

#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "TolvanCore/json/RecordCoding.h"
#include "TolvanDaemon/base/DaemonError.h"
#include "TolvanDaemon/http/RequestContext.h"
#include "TolvanDaemon/http/Response.h"

namespace tolvan {
namespace {

// Leaves the status at its default, which the tables below expect to be 200.
Response text(std::string body) {
    Response r;
    r.body = std::move(body);
    return r;
}

// Names the route and its parameters, so a table can say which one answered.
Handler named(std::string name) {
    // The name is captured by copy because the router keeps the handler long after this call has
    // returned.
    return [name](RequestContext& ctx) {
        std::string out = name;
        for (const auto& [key, value] : ctx.pathParams()) out += " " + key + "=" + value;
        return text(out);
    };
}

Response call(const Router& router, std::string method, std::string target) {
    RequestContext ctx(RequestData{std::move(method), std::move(target)});
    return router.handle(ctx);
}

TEST(Router, MatchesMethodsPathsAndParameters) {
    Router router;
    router.get("/health", named("health"));
    router.get("/", named("root"));
    RouteGroup v1 = router.group("v1");
    // A leading slash is optional in prefixes and patterns: "v1", "/git/repos/:repo" and "commit"
    // join to /v1/git/repos/:repo/commit. The parameter in the group's prefix reaches the handlers
    // of its routes.
    RouteGroup repos = v1.group("/git/repos/:repo");
    repos.get("/branches", named("branches"));
    repos.post("commit", named("commit"));
    v1.get("db/results/:id", named("page"));
    v1.del("db/results/:id", named("release"));
    // Overlaps with db/results/:id on the path /v1/db/results/query. There the literal "results"
    // has only GET and DELETE, so a POST goes back to :id and gets id=results.
    v1.post("db/:id/query", named("query"));
    v1.get("shell/recent", named("recent"));
    v1.get("shell/runs/:id", named("poll"));

    // A null allow means that the header must be absent; a 405 lists the path's methods in sorted
    // order, with HEAD wherever there is a GET. Paths are split before they are decoded, so
    // a%2Fb%20c is one segment and arrives as "a/b c". Empty segments are not skipped and do not
    // fill a parameter, and a broken escape in a parameter gives 404.
    const struct {
        const char* method;
        const char* target;
        int status;
        const char* body;
        const char* allow;
    } cases[] = {
        {"GET", "/health", 200, "health", nullptr},
        {"GET", "/health?x=1", 200, "health", nullptr},
        {"GET", "/", 200, "root", nullptr},
        {"GET", "/v1/git/repos/r1/branches", 200, "branches repo=r1", nullptr},
        {"POST", "/v1/git/repos/r1/commit", 200, "commit repo=r1", nullptr},
        {"GET", "/v1/git/repos/a%2Fb%20c/branches", 200, "branches repo=a/b c", nullptr},
        {"GET", "/v1/db/results/77", 200, "page id=77", nullptr},
        {"DELETE", "/v1/db/results/77", 200, "release id=77", nullptr},
        {"POST", "/v1/db/main/query", 200, "query id=main", nullptr},
        // A literal segment wins, but a parameter still serves the method the literal lacks.
        {"POST", "/v1/db/results/query", 200, "query id=results", nullptr},
        {"GET", "/v1/shell/recent", 200, "recent", nullptr},
        {"GET", "/v1/shell/runs/9", 200, "poll id=9", nullptr},
        {"HEAD", "/health", 200, "health", nullptr},
        {"GET", "/health/", 404, "", nullptr},
        {"GET", "/Health", 404, "", nullptr},
        {"GET", "//health", 404, "", nullptr},
        {"GET", "/v1/db//query", 404, "", nullptr},
        {"GET", "/v1/nothing", 404, "", nullptr},
        {"GET", "/v1/git/repos/r1/branches/x", 404, "", nullptr},
        {"GET", "/v1/git/repos/%zz/branches", 404, "", nullptr},
        {"GET", "*", 404, "", nullptr},
        {"PUT", "/v1/db/results/77", 405, "", "DELETE, GET, HEAD"},
        {"POST", "/health", 405, "", "GET, HEAD"},
        {"GET", "/v1/db/x/query", 405, "", "POST"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.method) + " " + c.target);
        const Response r = call(router, c.method, c.target);
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.body, c.body);
        EXPECT_EQ(r.header("Allow"), c.allow ? std::optional<std::string>(c.allow) : std::nullopt);
    }
}

TEST(Router, TellsWhichRequestsAnswerAtOnce) {
    Router router;
    router.get("/health", named("health"), RouteRuns::AtOnce);
    // Without the last argument a route does not count as answering at once.
    router.get("/repos/:repo/status", named("status"));
    RouteGroup v1 = router.group("/v1");
    v1.get("/projects", named("projects"), RouteRuns::AtOnce);
    v1.put("/projects/:id", named("save"));
    v1.get("/projects/:id", named("one"));
    // Registered after /projects/:id and still preferred for its path, so the order of
    // registration does not decide between a literal and a parameter.
    v1.get("/projects/fixed", named("fixed"), RouteRuns::AtOnce);

    const struct {
        const char* method;
        const char* path;
        bool atOnce;
    } cases[] = {
        {"GET", "/health", true},
        {"HEAD", "/health", true},  // the GET route answers a HEAD
        {"GET", "/v1/projects", true},
        {"GET", "/repos/r1/status", false},
        {"PUT", "/v1/projects/p1", false},
        {"GET", "/v1/projects/p1", false},
        {"GET", "/v1/projects/fixed", true},   // the literal segment wins over :id
        {"PUT", "/v1/projects/fixed", false},  // ... but not for a method it lacks
        {"POST", "/health", true},             // 405 needs no route
        {"GET", "/nowhere", true},             // 404 neither
        {"GET", "/v1/projects/%zz", true},     // nor a broken escape
    };
    for (const auto& c : cases)
        EXPECT_EQ(router.answersAtOnce(c.method, c.path), c.atOnce) << c.method << " " << c.path;
}

TEST(Router, RefusesAmbiguousRegistrations) {
    Router router;
    router.get("/a/:x", named("a"));
    // The same pattern as above once the leading slash is added, so a second GET handler is
    // refused.
    EXPECT_THROW(router.get("a/:x", named("again")), std::logic_error);
    // One parameter name twice in a pattern would leave two values for one key.
    EXPECT_THROW(router.get("/b/:x/c/:x", named("twice")), std::logic_error);
    // Another method may use the same path shape, even with a different parameter name.
    EXPECT_NO_THROW(router.post("/a/:y", named("other method")));
}

TEST(Router, RunsMiddlewaresOutsideInAndStopsWhereOneRefuses) {
    // Declared before the router, since the handlers and middlewares it stores refer to this log.
    std::vector<std::string> log;
    const auto tracer = [&log](std::string name) -> Middleware {
        return [&log, name](RequestContext& ctx, const Next& next) {
            log.push_back(">" + name);
            // When something further in throws, the line after this call is skipped. The X-Block
            // row therefore has no "<" entries: the 403 is made outside all the middlewares.
            Response r = next(ctx);
            log.push_back("<" + name);
            return r;
        };
    };
    Router router;
    router.use(tracer("router"));
    // The group made here is a temporary and its middleware still applies through outer, so the
    // registration does not depend on that one object.
    RouteGroup outer = router.group("/v1").use(tracer("outer"));
    RouteGroup inner = outer.group("admin");
    inner.get("/ok", [&log](RequestContext&) {
        log.push_back("route");
        return text("ok");
    });
    // Added after the route: a group's middlewares apply to all of its routes.
    inner.use(tracer("inner"));
    // Runs inside the "inner" tracer, which was added first, so ">inner" is logged even when this
    // one refuses. The throw skips the way back out; the short answer is an ordinary return and
    // passes every tracer again, but the route does not run.
    inner.use([&log](RequestContext& ctx, const Next& next) {
        if (ctx.header("X-Block")) throw DaemonError::forbidden("blocked");
        if (ctx.header("X-Answer")) return text("short");
        return next(ctx);
    });
    outer.get("/plain", [&log](RequestContext&) {
        log.push_back("plain");
        return text("plain");
    });

    const struct {
        const char* target;
        const char* header;
        int status;
        std::vector<std::string> log;
    } cases[] = {
        {"/v1/admin/ok", nullptr, 200, {">router", ">outer", ">inner", "route", "<inner", "<outer", "<router"}},
        {"/v1/plain", nullptr, 200, {">router", ">outer", "plain", "<outer", "<router"}},
        {"/v1/admin/ok", "X-Block", 403, {">router", ">outer", ">inner"}},
        {"/v1/admin/ok", "X-Answer", 200, {">router", ">outer", ">inner", "<inner", "<outer", "<router"}},
        // Unknown paths still pass the router's own middlewares first.
        {"/v1/unknown", nullptr, 404, {">router", "<router"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.target) + " " + (c.header ? c.header : ""));
        // All rows share one router and one log, so each starts from an empty log.
        log.clear();
        RequestData data{"GET", c.target};
        // Only the presence of the header is tested; the value is filler.
        if (c.header) data.headers.emplace_back(c.header, "1");
        RequestContext ctx(std::move(data));
        EXPECT_EQ(router.handle(ctx).status, c.status);
        EXPECT_EQ(log, c.log);
    }
}

TEST(Router, AnswersEveryThrownErrorAsAnErrorBody) {
    Router router;
    // The second argument comes back as the Retry-After header, checked after the table.
    router.get("/daemon", [](RequestContext&) -> Response { throw DaemonError::busy("too many", 1); });
    // An exception that is not a DaemonError becomes a 500 with code "internal", and its what()
    // text is sent as the message.
    router.get("/foreign", [](RequestContext&) -> Response { throw std::runtime_error("boom"); });
    router.get("/param", [](RequestContext& ctx) { return text(ctx.pathParam("nope")); });
    router.use([](RequestContext& ctx, const Next& next) {
        // No route exists for /refused. The middleware runs before the missing route is answered,
        // so the result is 401 and not 404.
        if (ctx.path() == "/refused") throw DaemonError::unauthorized("missing or wrong key");
        return next(ctx);
    });

    const struct {
        const char* target;
        int status;
        const char* reason;
        const char* body;
    } cases[] = {
        {"/daemon", 429, "Too Many Requests", R"({"error":{"code":"busy","message":"too many"}})"},
        {"/foreign", 500, "Internal Server Error", R"({"error":{"code":"internal","message":"boom"}})"},
        {"/param", 500, "Internal Server Error",
         R"({"error":{"code":"internal","message":"the route has no path parameter nope"}})"},
        {"/refused", 401, "Unauthorized", R"({"error":{"code":"unauthorized","message":"missing or wrong key"}})"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target);
        const Response r = call(router, "GET", c.target);
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.reason, c.reason);
        EXPECT_EQ(r.body, c.body);
        EXPECT_EQ(r.header("Content-Type"), "application/json");
    }
    EXPECT_EQ(call(router, "GET", "/daemon").header("Retry-After"), "1");
    EXPECT_EQ(call(router, "GET", "/foreign").header("Retry-After"), std::nullopt);
}

TEST(Response, JsonAnswersHaveSortedKeys) {
    // The keys are given out of order at both levels, so the sorting has to reach nested objects
    // too.
    const Response r = jsonResponse(Json{{"zeta", 1}, {"alpha", Json{{"b", true}, {"a", nullptr}}}}, 201);
    EXPECT_EQ(r.status, 201);
    EXPECT_EQ(r.body, R"({"alpha":{"a":null,"b":true},"zeta":1})");
    EXPECT_EQ(r.header("content-type"), "application/json");
}

TEST(Response, ErrorAnswersCarryTheWholeApiError) {
    // The values are, in order, sqlstate, message, detail, hint and position; all five have to
    // appear in the body, beside the code db_error.
    const Response r = errorResponse(DaemonError::database({"25006", "read only", "d", "h", 4}));
    EXPECT_EQ(r.status, 403);
    EXPECT_EQ(r.reason, "Forbidden");
    EXPECT_EQ(
        r.body,
        R"({"error":{"code":"db_error","detail":"d","hint":"h","message":"read only","position":4,"sqlstate":"25006"}})");
}

}  // namespace
}  // namespace tolvan
