#pragma once
// Registers the route of one wire operation, with the method and path its
// table gives (see TolvanCore/client/WireOp.h), so the box answers exactly
// where the client sends.

#include <utility>

#include "TolvanCore/client/WireOp.h"
#include "TolvanDaemon/http/Router.h"

namespace tolvan {

template <class Request, class Response>
RouteGroup& route(RouteGroup& group, const WireOp<Request, Response>& op, Handler handler,
                  RouteRuns runs = RouteRuns::OnWorker) {
    return group.on(op.method, op.path, std::move(handler), runs);
}

}  // namespace tolvan
