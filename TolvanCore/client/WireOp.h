#pragma once
// One operation on the box's wire, written once for both ends: the remote
// client sends it, the box registers its route and the test fake scripts it
// from the same entry, so the method, the path and the records each way
// cannot drift apart. `Request` is the record of the request's body and
// `Response` the record the answer decodes to (void: no body). The path is
// the route's below the "v1" group, with ":name" for each path parameter, as
// the router spells it. The records are only named, so a table stays cheap
// to include.

#include <initializer_list>
#include <string>
#include <string_view>

namespace tolvan {

struct WireRoute {
    std::string_view name;    // the client operation ("startShellRun")
    std::string_view method;  // "GET", "POST", "PUT" or "DELETE"
    std::string_view path;    // "/shell/runs/:id"

    // The request target: "v1" and the path, each ":name" replaced in turn by
    // one of `segments`, each percent-encoded as exactly one path segment.
    std::string target(std::initializer_list<std::string_view> segments = {}) const;
};

template <class Request, class Response>
struct WireOp : WireRoute {
    using RequestType = Request;
    using ResponseType = Response;
};

}  // namespace tolvan
