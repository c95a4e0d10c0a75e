/*
 * Keeps routes in a trie with one level per path segment and runs each request through its
 * middlewares to a handler. Registration, on the router or a group, ends in Router::add, which
 * builds the trie. match() walks it and returns the route found with the parameter values;
 * handle() wraps the router's own middlewares around that route or, without one, around
 * dispatch(), which looks again to choose between 404 and 405. Nothing here locks, so registration
 * has to end before requests are served.
 */
#include "TolvanDaemon/http/Router.h"

#include <algorithm>
#include <map>
#include <stdexcept>
#include <vector>

#include <boost/container/small_vector.hpp>

#include "TolvanDaemon/base/DaemonError.h"
#include "TolvanDaemon/http/RequestContext.h"
#include "TolvanDaemon/http/Response.h"

namespace tolvan {

// Shared by its RouteGroup copies, nested groups and routes. Routes point here instead of copying
// the middlewares, so a use() after on() still covers routes already registered.
struct RouteGroup::Node {
    std::vector<std::string> segments;  // the whole prefix from the root
    std::shared_ptr<Node> parent;
    std::vector<Middleware> middlewares;
};

struct RouteTarget {
    Handler handler;
    std::vector<std::string> paramNames;
    std::shared_ptr<RouteGroup::Node> group;
    RouteRuns runs = RouteRuns::OnWorker;
};

namespace {

// Drops empty segments, so "/git//repos/" gives "git" and "repos", and "/" gives none.
// splitRequestPath keeps them: a pattern written "/health/" is therefore reached by "/health" and
// not by "/health/".
std::vector<std::string> splitPattern(std::string_view pattern) {
    std::vector<std::string> out;
    while (!pattern.empty()) {
        const std::size_t slash = pattern.find('/');
        if (slash != 0) out.emplace_back(pattern.substr(0, slash));
        if (slash == std::string_view::npos) break;
        pattern.remove_prefix(slash + 1);
    }
    return out;
}

// The request path's segments, decoded; none when the path cannot match any
// route (not origin-form, or a broken escape).
std::optional<std::vector<std::string>> splitRequestPath(std::string_view path) {
    if (path.empty() || path.front() != '/') return std::nullopt;
    std::vector<std::string> out;
    // The root has no segments, like the pattern "/"; without this line it would become one empty
    // segment and match nothing.
    if (path == "/") return out;
    path.remove_prefix(1);
    out.reserve(static_cast<std::size_t>(std::count(path.begin(), path.end(), '/')) + 1);
    // Splitting comes before decoding, so an escaped slash stays inside its segment: "/a%2Fb" is
    // the one segment "a/b". A trailing slash leaves an empty last segment, which no literal or
    // parameter accepts.
    while (true) {
        const std::size_t slash = path.find('/');
        auto decoded = percentDecodeBytes(path.substr(0, slash));
        if (!decoded) return std::nullopt;
        out.push_back(std::move(*decoded));
        if (slash == std::string_view::npos) break;
        path.remove_prefix(slash + 1);
    }
    return out;
}

using Route = RouteTarget;

// Parameter names live in the route, not here, so GET "/x/:a" and POST "/x/:b" end at the same
// node.
struct TrieNode {
    std::map<std::string, std::unique_ptr<TrieNode>, std::less<>> literals;
    std::unique_ptr<TrieNode> param;
    std::map<std::string, Route, std::less<>> methods;
};

// The nodes that end a route for a request's path, each with its parameter
// values; mostly one.
using RouteMatches = boost::container::small_vector<std::pair<const TrieNode*, std::vector<std::string>>, 4>;

// A request's middlewares in order, kept on the stack: a route has a few.
using MiddlewareList = boost::container::small_vector<const Middleware*, 8>;

struct Chain {
    const MiddlewareList& middlewares;
    const Next& last;
};

// Calls the middleware at `index` with a `next` that continues at index + 1. With two middlewares
// the index runs 0, 1, 2, and 2 equals the size, so `last` runs. A middleware that does not call
// `next` answers in place of everything after it. `next` points at a chain on the stack, so it
// must not be kept after the request.
Response runChain(const Chain& chain, std::size_t index, RequestContext& context) {
    if (index == chain.middlewares.size()) return chain.last(context);
    // A pointer and an index: small enough for std::function to keep in
    // place, so a request does not allocate once per middleware.
    const Chain* whole = &chain;
    const Next next = [whole, index](RequestContext& c) { return runChain(*whole, index + 1, c); };
    return (*chain.middlewares[index])(context, next);
}

Response emptyAnswer(int status) {
    Response r;
    r.status = status;
    return r;
}

}  // namespace

struct Router::Impl {
    std::vector<Middleware> middlewares;
    std::shared_ptr<RouteGroup::Node> rootGroup = std::make_shared<RouteGroup::Node>();
    TrieNode trie;

    // Every node that ends a route for these segments, best match first.
    void collect(const TrieNode& node, const std::vector<std::string>& segments, std::size_t index,
                 std::vector<std::string>& values, RouteMatches& out) const {
        // `values` is copied because the walk goes on changing it. A mere prefix of longer routes
        // has no methods and adds nothing.
        if (index == segments.size()) {
            if (!node.methods.empty()) out.emplace_back(&node, values);
            return;
        }
        // The parameter branch is followed even after a literal hit, so "/a/b" can end at both
        // "/a/b" and "/:x/b". Taking the literal first is what puts the better match first in
        // `out`.
        if (const auto it = node.literals.find(segments[index]); it != node.literals.end())
            collect(*it->second, segments, index + 1, values, out);
        if (node.param && !segments[index].empty()) {
            values.push_back(segments[index]);
            collect(*node.param, segments, index + 1, values, out);
            values.pop_back();
        }
    }

    // The route a method takes among a path's matches, with its parameter
    // values; none when the path is there without the method.
    static std::pair<const Route*, std::vector<std::string>*> select(RouteMatches& matches, std::string_view method) {
        // The exact method is tried on every match before HEAD falls back to GET, so a HEAD route
        // at "/:x" wins over a GET route at "/a". Likewise a POST registered only at "/:x" still
        // answers "/a" when "/a" has just GET.
        for (const bool headAsGet : {false, true}) {
            if (headAsGet && method != "HEAD") break;
            for (auto& [node, params] : matches) {
                const auto it = node->methods.find(headAsGet ? std::string_view("GET") : method);
                if (it != node->methods.end()) return {&it->second, &params};
            }
        }
        return {nullptr, nullptr};
    }

    RouteMatch match(std::string_view method, std::string_view path) const {
        // Returned as it stands when no route fits: no target and AtOnce, so a 404 or 405 needs no
        // worker.
        RouteMatch out;
        const auto segments = splitRequestPath(path);
        if (!segments) return out;
        std::vector<std::string> values;
        RouteMatches matches;
        collect(trie, *segments, 0, values, matches);
        const auto [route, params] = select(matches, method);
        if (!route) return out;
        out.runs = route->runs;
        out.target = route;
        // The values are this call's own: handed over, not copied.
        out.params = std::move(*params);
        return out;
    }

    RouteRuns runsOf(std::string_view method, std::string_view path) const { return match(method, path).runs; }

    Response dispatch(RequestContext& context) const {
        const auto segments = splitRequestPath(context.path());
        if (!segments) return emptyAnswer(404);
        std::vector<std::string> values;
        RouteMatches matches;
        collect(trie, *segments, 0, values, matches);
        if (matches.empty()) return emptyAnswer(404);

        if (const auto [route, params] = select(matches, context.method()); route) return run(*route, *params, context);

        // `matches` holds only nodes with a method, so this list is never empty. HEAD joins GET
        // because select() serves it from there. Sorting brings duplicates together, as
        // std::unique needs: GET and POST on one match and GET on another give "GET, HEAD, POST".
        std::vector<std::string> allowed;
        for (const auto& [node, params] : matches)
            for (const auto& [name, route] : node->methods) {
                allowed.push_back(name);
                if (name == "GET") allowed.emplace_back("HEAD");
            }
        std::sort(allowed.begin(), allowed.end());
        allowed.erase(std::unique(allowed.begin(), allowed.end()), allowed.end());
        std::string allow;
        for (const auto& name : allowed) allow += (allow.empty() ? "" : ", ") + name;
        Response r = emptyAnswer(405);
        r.setHeader("Allow", allow);
        return r;
    }

    static Response run(const Route& route, const std::vector<std::string>& values, RequestContext& context) {
        std::vector<std::pair<std::string, std::string>> params;
        params.reserve(values.size());
        // Names and values pair by position: for "/git/repos/:repo" and the request
        // "/git/repos/box", "repo" gets "box". They are set before the chain runs, so group
        // middlewares can read them too.
        for (std::size_t i = 0; i < values.size(); ++i) params.emplace_back(route.paramNames[i], values[i]);
        context.setPathParams(std::move(params));

        boost::container::small_vector<const RouteGroup::Node*, 8> groups;
        for (const RouteGroup::Node* g = route.group.get(); g; g = g->parent.get()) groups.push_back(g);
        MiddlewareList chain;
        for (auto it = groups.rbegin(); it != groups.rend(); ++it)
            for (const Middleware& m : (*it)->middlewares) chain.push_back(&m);
        return runChain(Chain{chain, route.handler}, 0, context);
    }
};

Router::Router() : impl_(std::make_unique<Impl>()) {}
Router::~Router() = default;

Router& Router::use(Middleware middleware) {
    impl_->middlewares.push_back(std::move(middleware));
    return *this;
}

// Middlewares added to this group run only once a route is found; those of Router::use run for a
// 404 or 405 as well.
RouteGroup Router::root() { return RouteGroup(*this, impl_->rootGroup); }

Router& Router::on(std::string_view method, std::string_view path, Handler handler, RouteRuns runs) {
    add(impl_->rootGroup, method, path, std::move(handler), runs);
    return *this;
}

void Router::add(const std::shared_ptr<RouteGroup::Node>& group, std::string_view method, std::string_view path,
                 Handler handler, RouteRuns runs) {
    std::vector<std::string> segments = group->segments;
    for (auto& s : splitPattern(path)) segments.push_back(std::move(s));

    Route route{std::move(handler), {}, group, runs};
    TrieNode* node = &impl_->trie;
    for (const std::string& segment : segments) {
        if (segment.size() > 1 && segment.front() == ':') {
            const std::string name = segment.substr(1);
            // Nodes made before this throw stay in the trie, but without a method they match
            // nothing.
            if (std::find(route.paramNames.begin(), route.paramNames.end(), name) != route.paramNames.end())
                throw std::logic_error("path parameter :" + name + " appears twice in " + std::string(path));
            route.paramNames.push_back(name);
            if (!node->param) node->param = std::make_unique<TrieNode>();
            node = node->param.get();
        } else {
            auto& child = node->literals[segment];
            if (!child) child = std::make_unique<TrieNode>();
            node = child.get();
        }
    }
    // emplace keeps the first route and reports the clash. Parameter names make no difference: GET
    // "/x/:a" and GET "/x/:b" clash.
    if (!node->methods.emplace(std::string(method), std::move(route)).second)
        throw std::logic_error("route registered twice: " + std::string(method) + " " + std::string(path));
}

bool Router::answersAtOnce(std::string_view method, std::string_view path) const {
    const RouteRuns runs = impl_->runsOf(method, path);
    return runs == RouteRuns::AtOnce || runs == RouteRuns::AtOnceIfReady;
}

RouteRuns Router::runsOf(std::string_view method, std::string_view path) const { return impl_->runsOf(method, path); }

RouteMatch Router::match(std::string_view method, std::string_view path) const { return impl_->match(method, path); }

Response Router::handle(RequestContext& context) const noexcept { return handle(context, RouteMatch{}); }

// `match` has to come from this router for this same request. The inner try turns errors of
// middlewares and handlers into answers; the outer one catches what building such an answer
// throws, since an exception leaving a noexcept function ends the process.
Response Router::handle(RequestContext& context, const RouteMatch& match) const noexcept {
    try {
        try {
            // Found by match() already, or looked for now (which tells 404 from 405).
            const Next last = [this, &match](RequestContext& c) {
                return match.target ? Impl::run(*match.target, match.params, c) : impl_->dispatch(c);
            };
            MiddlewareList chain;
            for (const Middleware& m : impl_->middlewares) chain.push_back(&m);
            return runChain(Chain{chain, last}, 0, context);
        } catch (const RequestContext::WouldWait&) {
            // No answer: the server runs the request again on a worker.
            return emptyAnswer(500);
        } catch (const RequestContext::Held&) {
            // No answer yet: the server parks the request and runs it again.
            return emptyAnswer(500);
        } catch (...) {
            const DaemonError error = DaemonError::wrapping(std::current_exception());
            // A paired device is another computer: it learns what failed,
            // never where the box keeps its files.
            const bool device = context.principal() && context.principal()->isDevice();
            return errorResponse(device ? error.forDevice() : error);
        }
    } catch (...) {
        // Only running out of memory gets here; answer without a body.
        return emptyAnswer(500);
    }
}

RouteGroup& RouteGroup::use(Middleware middleware) {
    node_->middlewares.push_back(std::move(middleware));
    return *this;
}

// Copies the parent's segments now but reaches its middlewares through `parent`, so ones added to
// the outer group later still apply. group("/git") and then group("repos/:repo") gives "git",
// "repos", ":repo".
RouteGroup RouteGroup::group(std::string_view prefix) const {
    auto child = std::make_shared<Node>();
    child->segments = node_->segments;
    for (auto& s : splitPattern(prefix)) child->segments.push_back(std::move(s));
    child->parent = node_;
    return RouteGroup(*router_, std::move(child));
}

RouteGroup& RouteGroup::on(std::string_view method, std::string_view path, Handler handler, RouteRuns runs) {
    router_->add(node_, method, path, std::move(handler), runs);
    return *this;
}

}  // namespace tolvan
