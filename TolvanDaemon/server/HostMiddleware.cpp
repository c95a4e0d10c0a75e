/*
 * Turns away a request whose Host header is absent or empty, then, when strict, one whose host
 * part is not loopback, and hands the rest to the next handler.
 */
#include "TolvanDaemon/server/HostMiddleware.h"

#include <algorithm>

#include "TolvanCore/devices/HostAddress.h"
#include "TolvanDaemon/base/DaemonError.h"
#include "TolvanDaemon/http/RequestContext.h"
#include "TolvanDaemon/http/Response.h"

namespace tolvan {

std::string HostMiddleware::hostName(std::string_view value) {
    if (!value.empty() && value.front() == '[') {
        if (const auto close = value.find(']'); close != std::string_view::npos)
            return std::string(value.substr(1, close - 1));
    }
    // A single colon can only set off a port, so "localhost:8080" gives "localhost"; a bare "::1"
    // has two and stays whole.
    if (std::count(value.begin(), value.end(), ':') == 1) return std::string(value.substr(0, value.find(':')));
    return std::string(value);
}

Response HostMiddleware::operator()(RequestContext& context, const Next& next) const {
    std::string joined;
    const std::optional<std::string_view> host = context.header("Host", joined);
    if (!host || host->empty()) throw DaemonError::invalid("missing Host header");
    if (strict && !isLoopbackHost(hostName(*host))) throw DaemonError::forbidden("unexpected Host header");
    return next(context);
}

}  // namespace tolvan
