#pragma once
// The box's HTTP/1.1 server: listeners on TCP (plain or TLS) and on unix
// sockets, each with its own router. Each connection is read and written on
// one of a few I/O threads. A route that answers at once (RouteRuns::AtOnce)
// runs on the I/O thread that read its request; a route that waits for a
// change (RouteRuns::Waits) on a bounded pool of its own, each look of it
// (between looks the request is held on its loop without a thread); every
// other route on a bounded pool of worker threads, where it may block on
// services. A listener may have loops and both pools of its own, which no
// other listener's connection takes (the admin socket's).
// Thread-safe: listeners may be added from any thread until stop(), which may
// be called from any thread once.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "TolvanDaemon/http/Fwd.h"
#include "TolvanDaemon/http/RequestContext.h"

namespace tolvan {

struct HttpServerOptions {
    // Both kinds of thread start as work needs them, up to these bounds, so
    // an idle server holds few threads.
    // I/O threads, each running an event loop of its own: one at first, one
    // more for each connection that would otherwise share a loop, up to this
    // bound. Routes that answer at once run on them (RouteRuns).
    static std::size_t defaultIoThreads();
    std::size_t ioThreads = defaultIoThreads();
    // Workers for every other route. Idle workers end after a while.
    static std::size_t defaultWorkerThreads();
    std::size_t workerThreads = defaultWorkerThreads();
    // How long a worker of either pool waits for work before it ends.
    std::chrono::milliseconds workerIdleTime{std::chrono::seconds(30)};
    // Workers of their own for routes that wait for a change
    // (RouteRuns::Waits), so these never keep an ordinary request queued. A
    // long poll holds one only while it looks; between looks it is held by
    // its connection's loop (RequestContext::holdUntil) and holds no thread.
    std::size_t waitingThreads = 512;
    // An event loop beyond the first that has had no connection for this
    // long ends, and gives back its thread and descriptors.
    std::chrono::milliseconds idleLoopTime{std::chrono::seconds(30)};
    // The bounds of the loops, workers and waiting workers of the listeners
    // that run on a capacity of their own (the admin socket), beside the
    // ones above that every other listener shares.
    std::size_t ownIoThreads = 2;
    std::size_t ownWorkerThreads = 16;
    std::size_t ownWaitingThreads = 64;
    std::size_t maxQueuedRequests = 1024;
    std::size_t maxBodyBytes = RequestContext::kMaxBodyBytes;
    std::size_t maxHeaderBytes = 81920;
    // Waiting for a request (or the rest of one), and writing an answer that
    // the client does not read: the connection closes after this.
    std::chrono::milliseconds idleTimeout{std::chrono::seconds(120)};
    std::chrono::milliseconds handshakeTimeout{std::chrono::seconds(10)};
    // TCP connections that have not yet carried a paired device's key (a
    // client that is silent, drips its head or pairs): at most this many in
    // all and from one peer address. When a new one would pass a bound, the
    // oldest such connection (of that address, for the second) closes, so
    // a client that opens connections by the thousand never shuts the door
    // on anyone else.
    std::size_t maxUnkeyedConnections = 512;
    std::size_t maxUnkeyedPerPeer = 64;
    // Past the bound of its address, a connection gives way only once it
    // has answered a request without a key, or has been open this long
    // without presenting one: devices behind one address that connect at
    // once are not closed before their first request is read.
    std::chrono::milliseconds keyGrace{std::chrono::seconds(10)};
    // Keyed connections of one device, at most; never more than a quarter
    // of what the descriptors leave TCP, so one device cannot shut out the
    // others. A device's request on a connection past it is refused busy.
    std::size_t maxConnectionsPerDevice = 256;
    // Descriptors that TCP connections never take, below the process's limit
    // of open files: the unix sockets, the files, pipes and databases of the
    // work itself. Keyed connections take the rest.
    std::size_t reservedDescriptors = 256;
    // How long stop() lets requests that are running finish.
    std::chrono::milliseconds stopGrace{std::chrono::seconds(10)};
    std::string serverName = "tolvand";
};

class HttpServer {
public:
    explicit HttpServer(HttpServerOptions options = {});
    ~HttpServer();  // stop()
    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;

    // Binds (address reuse on, backlog 256) and starts accepting at once.
    // `host` is an IP address or a name; port 0 picks a free port. Answers
    // the bound port. Throws std::system_error when the bind fails.
    std::uint16_t listenTcp(const std::string& host, std::uint16_t port, std::shared_ptr<const Router> router);
    std::uint16_t listenTls(const std::string& host, std::uint16_t port, const TlsContext& tls,
                            std::shared_ptr<const Router> router);

    // The socket file gets mode 0600; its folder is created 0700 when
    // missing. A socket file already at the path is replaced only when nobody
    // answers on it; anything else there is left alone and refused. The file
    // is removed again by stop(). Throws std::system_error.
    // With `ownCapacity` the listener accepts, reads, answers and writes on
    // loops and workers of its own, which no other listener's connection
    // takes: its answers never wait behind the others' work, however much of
    // their own loops and workers that holds. Every such listener shares that
    // one capacity.
    void listenUnix(const std::filesystem::path& path, std::shared_ptr<const Router> router, bool ownCapacity = false);

    // Graceful stop: stops accepting, fires every request's stop token (long
    // polls end at once), lets running requests write their answers (up to
    // `stopGrace`), closes every connection and joins the threads. Idempotent.
    void stop();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace tolvan
