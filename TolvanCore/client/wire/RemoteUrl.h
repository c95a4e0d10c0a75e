#pragma once
// How a box's base URL, request paths, ids and query items become request
// targets. Ids and query values are escaped so that no outside text can
// reach another route or add a query item of its own. Plain functions of
// their arguments; thread-safe.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace tolvan {

struct RemoteUrl {
    RemoteUrl() = delete;

    using QueryItems = std::map<std::string, std::optional<std::string>>;

    // The parts of a base URL that requests are built from.
    struct Endpoint {
        bool valid = false;
        std::string scheme;  // "http" or "https"
        std::string host;    // without the brackets of an IPv6 literal
        std::uint16_t port = 0;
        std::string path = "/";  // ends with "/"
    };

    static Endpoint parseBaseURL(std::string_view url);
    // The request target ("/v1/x?y") of a path relative to the endpoint;
    // none when the path makes no URL or leaves the endpoint's box.
    static std::optional<std::string> resolve(const Endpoint& endpoint, std::string_view path);

    // "?" and the items sorted by name, absent values left out, names and
    // values percent-encoded ("+" as "%2B", a blank as "%20").
    static std::string queryString(const QueryItems& items);
    // An id percent-encoded as exactly one path segment: "/" and a segment of
    // dots are escaped too, so no id can reach another route.
    static std::string pathSegment(std::string_view id);
    // The entity tag of a saved workspace's revision: "\"rev-12\"" (none is 0).
    static std::string revisionETag(std::optional<std::int64_t> revision);
};

}  // namespace tolvan
