#pragma once
// A real HTTPS server on 127.0.0.1 for the slow peers a download must give up
// on: each connection gets the answer's head at once, then its body one byte
// every interval, or nothing at all, until the client hangs up or the server
// stops; or no connection is ever taken from the queue, so a client's
// handshake goes unanswered. Connections are served one after another.
// Listening starts in the constructor.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>

#include "tests/support/TestIdentity.h"

struct ssl_ctx_st;

namespace tolvan::testing {

class DrippingServer {
public:
    enum class Body { Drip, Silent, NoHandshake };

    DrippingServer(const TestIdentity& identity, std::string head, Body body,
                   std::chrono::milliseconds interval = std::chrono::milliseconds(20));
    ~DrippingServer();
    DrippingServer(const DrippingServer&) = delete;
    DrippingServer& operator=(const DrippingServer&) = delete;

    std::uint16_t port() const { return port_; }
    // Waits until a connection has had its head (false when `within` passed
    // first: only a client that never came gets there).
    bool waitForHead(std::chrono::milliseconds within);
    // Waits until the client of the current connection has hung up.
    bool waitForHangUp(std::chrono::milliseconds within);

    // A head of a 200 answer whose body has `length` bytes.
    static std::string okHead(std::int64_t length);

private:
    void serve();
    void serveOne(int connection);

    int listenFd_ = -1;
    int stopFd_ = -1;
    std::uint16_t port_ = 0;
    const std::string head_;
    const Body body_;
    const std::chrono::milliseconds interval_;
    ssl_ctx_st* tls_ = nullptr;
    std::mutex mutex_;
    std::condition_variable changed_;
    // guarded by mutex_
    int heads_ = 0;
    int hangUps_ = 0;
    // Last: it starts once the rest is there.
    std::thread thread_;
};

// Makes the identity's certificate the one authority TLS clients of this
// process trust (SSL_CERT_FILE) for the object's lifetime.
class TrustedIdentity {
public:
    explicit TrustedIdentity(const TestIdentity& identity);
    ~TrustedIdentity();
    TrustedIdentity(const TrustedIdentity&) = delete;
    TrustedIdentity& operator=(const TrustedIdentity&) = delete;

    const std::filesystem::path& pem() const { return pem_; }

private:
    std::filesystem::path folder_;
    std::filesystem::path pem_;
    bool hadOld_ = false;
    std::string old_;
};

}  // namespace tolvan::testing
