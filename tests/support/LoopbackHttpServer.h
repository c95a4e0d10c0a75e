#pragma once
// A real HTTP server for transport tests: listens on 127.0.0.1 (plain or TLS)
// or on a unix socket, and answers each connection with the next scripted
// answer, written as raw bytes, then closes it. A missing answer (nullopt)
// holds the connection open without answering until the server stops, which
// lets a test reach the client's time-out. Listening starts in the
// constructor, so a client may connect right away.

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "TolvanCore/base/APIError.h"
#include "tests/support/TestIdentity.h"

struct ssl_ctx_st;

namespace tolvan {
struct HttpRequest;
class HttpTransport;
}  // namespace tolvan

namespace tolvan::testing {

// The message of the TransportError that `request` ends in; "no error" when
// the exchange succeeds.
std::string errorOf(HttpTransport& transport, const HttpRequest& request);

struct ReceivedRequest {
    std::string head;  // request line and fields, up to and without the blank line
    std::string body;  // by the request's Content-Length
};

class LoopbackHttpServer {
public:
    using Answer = std::optional<std::string>;

    // Plain TCP on 127.0.0.1, or TLS with `identity` when given.
    explicit LoopbackHttpServer(std::vector<Answer> answers, const TestIdentity* identity = nullptr);
    // A unix socket at `socketPath`.
    LoopbackHttpServer(const std::string& socketPath, std::vector<Answer> answers);
    ~LoopbackHttpServer();
    LoopbackHttpServer(const LoopbackHttpServer&) = delete;
    LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

    std::uint16_t port() const { return port_; }
    // Waits until every scripted answer was used, then reports what came in.
    // Not for a server that holds a connection: that one ends only when destroyed.
    std::vector<ReceivedRequest> finish();
    int failedHandshakes() const;
    // Holds each answer, once its request is in, until release(): the test
    // can look at its client while the exchange surely is still open. Call
    // before the client connects; finish() waits for the release.
    void hold();
    void release();

    // A whole answer with a Content-Length.
    static std::string answer(int status, const std::string& body, const std::string& extraFields = "");

private:
    void serve();
    void serveOne(int connection, const Answer& answer);
    bool waitReadable(int fd) const;

    int listenFd_ = -1;
    int stopFd_ = -1;  // eventfd: set when the server must stop at once
    std::uint16_t port_ = 0;
    std::vector<Answer> answers_;
    ssl_ctx_st* tls_ = nullptr;
    std::thread thread_;
    mutable std::mutex mutex_;
    // guarded by mutex_
    std::vector<ReceivedRequest> received_;
    int failedHandshakes_ = 0;
    bool held_ = false;
    std::condition_variable released_;
};

// A 200 answer with the body.
inline std::string ok(const std::string& body, const std::string& fields = "") {
    return LoopbackHttpServer::answer(200, body, fields);
}
// The server's base URL on loopback.
std::string baseUrl(const LoopbackHttpServer& server, const char* scheme = "http");
// The first line of a received request ("GET /x HTTP/1.1").
std::string requestLine(const ReceivedRequest& request);
// A port bound on loopback that takes no connections.
std::uint16_t closedPort();
// The APIError that `call` throws; code "no_error" when it throws none.
APIError failureOf(const std::function<void()>& call);

}  // namespace tolvan::testing
