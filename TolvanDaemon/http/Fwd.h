#pragma once
// Names of the HTTP framework's types, for headers that only pass them around.
// Route files and middlewares see these and never a transport type.

#include <functional>

namespace tolvan {

class RequestContext;
using TolvanContext = RequestContext;
struct Response;
class ChunkWriter;
class Router;
class RouteGroup;
struct Principal;
struct PeerCredentials;
struct SocketAddress;
class HttpServer;
struct HttpServerOptions;
class TlsContext;

// The rest of the chain after a middleware: the next middleware, or the route.
using Next = std::function<Response(RequestContext&)>;
// A route: decodes, gates, calls a service, encodes. May throw DaemonError.
using Handler = std::function<Response(RequestContext&)>;
// Runs around the rest of the chain: calls `next` to go on, or throws (or
// returns its own Response) to stop the request.
using Middleware = std::function<Response(RequestContext&, const Next&)>;

}  // namespace tolvan
