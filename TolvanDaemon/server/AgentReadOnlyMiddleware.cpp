#include "TolvanDaemon/server/AgentReadOnlyMiddleware.h"

#include <array>
#include <string>
#include <vector>

#include "TolvanDaemon/base/DaemonError.h"
#include "TolvanDaemon/http/RequestContext.h"
#include "TolvanDaemon/http/Response.h"

namespace tolvan {
namespace {

// "*" stands for any one non-empty component.
const std::array<std::vector<std::string_view>, 2> kAllowedPosts{{
    {"v1", "db", "*", "query"},
    {"v1", "agents", "notify"},
}};

}  // namespace

bool AgentReadOnlyMiddleware::allows(std::string_view path) {
    // Empty pieces are kept, so a trailing or doubled slash changes the shape.
    std::vector<std::string_view> pieces;
    std::size_t start = 0;
    while (true) {
        const std::size_t slash = path.find('/', start);
        pieces.push_back(path.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start));
        if (slash == std::string_view::npos) break;
        start = slash + 1;
    }
    pieces.erase(pieces.begin());
    for (const auto& pattern : kAllowedPosts) {
        if (pattern.size() != pieces.size()) continue;
        bool match = true;
        for (std::size_t i = 0; i < pattern.size() && match; ++i)
            match = pattern[i] == "*" ? !pieces[i].empty() : pattern[i] == pieces[i];
        if (match) return true;
    }
    return false;
}

Response AgentReadOnlyMiddleware::operator()(RequestContext& context, const Next& next) const {
    const std::string& method = context.method();
    if (method == "GET" || method == "HEAD") return next(context);
    if (method == "POST" && allows(context.path())) return next(context);
    throw DaemonError::forbidden("the agent socket is read-only: no writes, switches, pairing or device admin");
}

}  // namespace tolvan
