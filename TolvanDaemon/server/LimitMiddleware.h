#pragma once
// Puts the shared request limiter in front of the routes of one listener: each
// request takes a slot of its client and kind or is refused busy (429 with
// Retry-After). "/health" is never counted. An answer keeps its slot until
// it has been written, and a large one counts against the bytes its client
// may leave unread. Stateless per request; any thread.

#include <functional>
#include <memory>
#include <string>

#include "TolvanDaemon/http/Fwd.h"

namespace tolvan {

class RequestLimiter;

struct LimitMiddleware {
    using ClientKey = std::function<std::string(const RequestContext&)>;

    std::shared_ptr<RequestLimiter> limiter;
    ClientKey client;

    Response operator()(RequestContext& context, const Next& next) const;
};

}  // namespace tolvan
