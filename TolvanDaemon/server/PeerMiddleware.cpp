/*
 * Compares the uid of the socket's peer with the configured user and sets the principal before
 * calling the next handler, so what runs later already finds the role.
 */
#include "TolvanDaemon/server/PeerMiddleware.h"

#include "TolvanDaemon/base/DaemonError.h"
#include "TolvanDaemon/http/RequestContext.h"
#include "TolvanDaemon/http/Response.h"

namespace tolvan {

Response PeerMiddleware::operator()(RequestContext& context, const Next& next) const {
    const auto& peer = context.peerCredentials();
    if (!peer) throw DaemonError::forbidden("cannot read the peer credentials of the socket");
    if (peer->uid != user) throw DaemonError::forbidden("the socket only answers its own user");
    context.setPrincipal(role);
    return next(context);
}

}  // namespace tolvan
