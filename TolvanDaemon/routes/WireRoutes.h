#pragma once
// Registers the route of one wire operation, with the method and path its
// table gives (see TolvanCore/client/wire/WireOp.h), so the box answers exactly
// where the client sends. Include only from route .cpp files: it pulls in
// the full JSON header.
//
// The handler takes the request's context and, for an operation with a body,
// the body decoded as the row's request record (a body that does not decode
// is refused with `invalid` before the handler runs; a handler that takes the
// context alone reads the body itself, where it must check something first).
// It returns the row's response record, answered as JSON with status 200, or
// nothing for a row without one, answered 204. A handler that answers
// otherwise (another status, headers, a stream) returns its own Response and
// is passed as it is.

#include <concepts>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "TolvanCore/client/wire/WireOp.h"
#include "TolvanDaemon/http/RouteCoding.h"
#include "TolvanDaemon/http/Router.h"

namespace tolvan {

// A handler that answers for itself.
template <class Call>
concept AnswersItself = requires(Call& call, RequestContext& context) {
    { call(context) } -> std::same_as<Response>;
};

template <class Request, class Answer, class Call>
Handler wireHandler(Call call) {
    if constexpr (AnswersItself<Call>) {
        return Handler(std::move(call));
    } else {
        return [call = std::move(call)](RequestContext& context) -> Response {
            const auto answer = [&] {
                if constexpr (std::is_void_v<Request> || std::is_invocable_v<const Call&, RequestContext&>)
                    return call(context);
                else return call(context, decodeBody<Request>(context));
            };
            if constexpr (std::is_void_v<Answer>) {
                answer();
                return Response{.status = 204};
            } else {
                static_assert(std::is_same_v<std::decay_t<decltype(answer())>, Answer>,
                              "a wire route answers the row's response record");
                return jsonResponse(answer());
            }
        };
    }
}

template <class Request, class Answer, class Call>
RouteGroup& route(RouteGroup& group, const WireOp<Request, Answer>& op, Call handler,
                  RouteRuns runs = RouteRuns::OnWorker) {
    return group.on(op.method, op.path, wireHandler<Request, Answer>(std::move(handler)), runs);
}

// The same inside a group whose prefix the row's path starts with ("/admin").
template <class Request, class Answer, class Call>
RouteGroup& route(RouteGroup& group, std::string_view prefix, const WireOp<Request, Answer>& op, Call handler,
                  RouteRuns runs = RouteRuns::OnWorker) {
    if (!op.path.starts_with(prefix))
        throw std::logic_error("a wire row outside its route group: " + std::string(op.name));
    return group.on(op.method, op.path.substr(prefix.size()), wireHandler<Request, Answer>(std::move(handler)), runs);
}

}  // namespace tolvan
