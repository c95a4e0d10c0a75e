#pragma once
// The in-process answer of a wire operation that its area's in-process client
// does not write itself: the request is built as the remote client builds it
// (from the operation's row) and answered, on the calling thread, by the
// box's own routes as the admin listener registers them, for this computer
// itself. The answer comes back decoded as the remote client decodes it,
// refusals included, so a new operation is answered in process as soon as its
// row, its service method and its route exist.
//
// The hand-written in-process calls stay where they do more than the route
// would: no JSON round trip for large answers, a stop token, a long wait.
// A route that holds its request for a change (a long poll) is run again as
// the server would, with the calling thread waiting; a streamed answer is
// collected whole.
//
// A plain value like the clients that hold it: copies share the routes,
// which are built on first use, and calls may overlap.

#include <memory>

#include "TolvanCore/client/wire/WireOp.h"

namespace tolvan {

class DaemonServices;
class RemoteConnection;

class RoutedCalls {
public:
    explicit RoutedCalls(const DaemonServices& services);

    // The exchange of the routed calls (RemoteConnection::call, from
    // RemoteClientExchange.h in the client's own source).
    RemoteConnection& box() const;

private:
    struct State;
    std::shared_ptr<State> state_;
};

}  // namespace tolvan

// An area's in-process base: every `plain` row of the table answered through
// the routes; an area's client derives from it and overrides the rows it
// answers itself. Rows of kind `own` and `hand` have no routed answer and
// stay for the area's client to write.
#define TOLVAN_WIRE_ROUTED_DECLARE(C, kind, Ret, name, Req, method, path, query, params, args) \
    TOLVAN_WIRE_ROUTED_DECLARE_##kind(Ret, name, params)
#define TOLVAN_WIRE_ROUTED_DECLARE_plain(Ret, name, params) Ret name params override;
#define TOLVAN_WIRE_ROUTED_DECLARE_own(Ret, name, params)
#define TOLVAN_WIRE_ROUTED_DECLARE_hand(Ret, name, params)

// The definitions of those answers, in the area client's source, which
// includes RemoteClientExchange.h and the rows' records.
#define TOLVAN_WIRE_ROUTED_DEFINE(C, kind, Ret, name, Req, method, path, query, params, args) \
    TOLVAN_WIRE_ROUTED_DEFINE_##kind(C, Ret, name, params, args)
#define TOLVAN_WIRE_ROUTED_DEFINE_plain(C, Ret, name, params, args) \
    Ret C::name params { return routes_.box().call(wire::name TOLVAN_WIRE_AFTER_COMMA args); }
#define TOLVAN_WIRE_ROUTED_DEFINE_own(C, Ret, name, params, args)
#define TOLVAN_WIRE_ROUTED_DEFINE_hand(C, Ret, name, params, args)

// The base class of one area: `Name`, over the area interface `Area`, from
// the table macro `TABLE`.
#define TOLVAN_ROUTED_CLIENT(Name, Area, TABLE)                                        \
    class Name : public virtual Area {                                                 \
    public:                                                                            \
        explicit Name(const ::tolvan::DaemonServices& services) : routes_(services) {} \
        TABLE(TOLVAN_WIRE_ROUTED_DECLARE, _)                                           \
                                                                                       \
    protected:                                                                         \
        ::tolvan::RoutedCalls routes_;                                                 \
    };
