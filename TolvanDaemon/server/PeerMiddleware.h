#pragma once
// The check of a unix-socket listener: the process at the other end must run
// as the box's own user (as the kernel reported it when the connection was
// accepted); it then becomes the request's principal in the listener's role.

#include <sys/types.h>

#include "TolvanDaemon/http/Fwd.h"
#include "TolvanDaemon/http/Principal.h"

namespace tolvan {

struct PeerMiddleware {
    uid_t user = 0;
    Principal role = Principal::admin();

    Response operator()(RequestContext& context, const Next& next) const;
};

}  // namespace tolvan
