#pragma once
// Routes by method and path, with nested groups that add a path prefix and
// their own middlewares. Built once before the server starts, then only read,
// so any number of workers may call handle() at once.
//
//   RouteGroup repos = router.group("/git/repos/:repo").use(requirePairedCaller);
//   repos.get("/branches", [&git](RequestContext& ctx) { ... return jsonResponse(...); });
//
// Path patterns are split at "/"; a segment ":name" matches any one non-empty
// segment and hands it to the route percent-decoded. Literal segments win over
// parameters. Matching is case-sensitive and exact: "/health/" is not "/health".

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "TolvanDaemon/http/Fwd.h"

namespace tolvan {

// Where a route runs. Most routes wait on something (a process, the disk, a
// database, a long poll) and run on a worker. A route that answers from
// memory at once runs on the I/O thread that read its request: handing it to
// a worker and its answer back costs two thread wake-ups, more than the route
// itself. Such a route, with the middlewares of its groups, never blocks and
// never streams its answer: the other connections of its thread wait while it
// runs. A route that may wait a long time for a change (a long poll) runs on
// workers of its own, so the ones it holds never keep ordinary requests
// waiting. A route that mostly can answer at once but at times would wait
// (a file read that the kernel's caches hold, or not) runs on the I/O thread
// with RequestContext::mayWait() false; where it would wait it calls
// runOnWorker(), and the whole request runs again on a worker.
enum class RouteRuns { OnWorker, AtOnce, AtOnceIfReady, Waits };

class RouteGroup {
public:
    // Runs for every route of this group and of groups nested in it, after
    // the middlewares of the outer groups, in the order added.
    RouteGroup& use(Middleware middleware);
    RouteGroup group(std::string_view prefix) const;

    RouteGroup& on(std::string_view method, std::string_view path, Handler handler,
                   RouteRuns runs = RouteRuns::OnWorker);
    RouteGroup& get(std::string_view path, Handler handler, RouteRuns runs = RouteRuns::OnWorker) {
        return on("GET", path, std::move(handler), runs);
    }
    RouteGroup& head(std::string_view path, Handler handler) { return on("HEAD", path, std::move(handler)); }
    RouteGroup& post(std::string_view path, Handler handler, RouteRuns runs = RouteRuns::OnWorker) {
        return on("POST", path, std::move(handler), runs);
    }
    RouteGroup& put(std::string_view path, Handler handler) { return on("PUT", path, std::move(handler)); }
    RouteGroup& patch(std::string_view path, Handler handler) { return on("PATCH", path, std::move(handler)); }
    RouteGroup& del(std::string_view path, Handler handler) { return on("DELETE", path, std::move(handler)); }

    struct Node;  // defined where the router lives

private:
    friend class Router;
    RouteGroup(Router& router, std::shared_ptr<Node> node) : router_(&router), node_(std::move(node)) {}

    Router* router_;
    std::shared_ptr<Node> node_;
};

struct RouteTarget;

// Where one request goes, found once from its method and path: the server
// picks the thread from `runs` and hands the same match to handle(), so the
// path is not split and looked up again.
struct RouteMatch {
    RouteRuns runs = RouteRuns::AtOnce;
    const RouteTarget* target = nullptr;  // none: answered 404 or 405
    std::vector<std::string> params;      // the values of its parameters, decoded
};

class Router {
public:
    Router();
    ~Router();
    Router(const Router&) = delete;
    Router& operator=(const Router&) = delete;

    // Runs around every request, known route or not, in the order added, so
    // an unknown path is refused by the access checks before it is answered 404.
    Router& use(Middleware middleware);

    RouteGroup root();
    RouteGroup group(std::string_view prefix) { return root().group(prefix); }
    Router& on(std::string_view method, std::string_view path, Handler handler, RouteRuns runs = RouteRuns::OnWorker);
    Router& get(std::string_view path, Handler handler, RouteRuns runs = RouteRuns::OnWorker) {
        return on("GET", path, std::move(handler), runs);
    }
    Router& head(std::string_view path, Handler handler) { return on("HEAD", path, std::move(handler)); }
    Router& post(std::string_view path, Handler handler) { return on("POST", path, std::move(handler)); }
    Router& put(std::string_view path, Handler handler) { return on("PUT", path, std::move(handler)); }
    Router& patch(std::string_view path, Handler handler) { return on("PATCH", path, std::move(handler)); }
    Router& del(std::string_view path, Handler handler) { return on("DELETE", path, std::move(handler)); }

    // The answer to one request. Never throws: a DaemonError becomes its
    // status and {"error": ...} body, anything else 500 "internal". An unknown
    // path is 404 and a known path without the method 405 (with "Allow"), both
    // with an empty body, which is how clients tell a missing route from a
    // box's own refusal. HEAD falls back to the GET route.
    Response handle(RequestContext& context) const noexcept;
    // The same for a request whose route match() found.
    Response handle(RequestContext& context, const RouteMatch& match) const noexcept;
    RouteMatch match(std::string_view method, std::string_view path) const;

    // Whether a request for this method and path may run on the I/O thread:
    // it reaches a route that answers at once (when it can), or none (404 and 405 need no
    // route). The middlewares that run around every request must be quick.
    bool answersAtOnce(std::string_view method, std::string_view path) const;
    // Where a request for this method and path runs: as answersAtOnce says,
    // else as its route was registered.
    RouteRuns runsOf(std::string_view method, std::string_view path) const;

private:
    friend class RouteGroup;
    struct Impl;
    void add(const std::shared_ptr<RouteGroup::Node>& group, std::string_view method, std::string_view path,
             Handler handler, RouteRuns runs);

    std::unique_ptr<Impl> impl_;
};

}  // namespace tolvan
