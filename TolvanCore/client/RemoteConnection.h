#pragma once
// One box reached over HTTP(S), or over a unix socket through a transport:
// the exchange every remote client area goes through. It sends the device
// key, pins the box's certificate, checks the protocol level, waits and
// retries after 429, and turns every refusal and failure into one APIError.
// Thread-safe: calls may overlap; the mutable state (version handshake,
// revocation report) sits behind one mutex that is never held across an
// exchange or a callback.
//
// The client's own error codes: "version_mismatch", "invalid" (a path that
// makes no URL; a certificate fetch from a box that is not https),
// "bad_response", "http_<status>" (an error status without the box's error
// body), "unreachable", "pin_mismatch", "bad_certificate" (a key that cannot
// be pinned) and "unsupported" (a route that an older box lacks).

#include <chrono>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include <nlohmann/json_fwd.hpp>

#include "TolvanCore/base/APIError.h"
#include "TolvanCore/client/HttpTransport.h"
#include "TolvanCore/client/VersionMismatch.h"
#include "TolvanCore/client/wire/RemoteUrl.h"
#include "TolvanCore/client/wire/WireOp.h"

namespace tolvan {

class PinningDelegate;
struct Health;

class RemoteConnection {
public:
    // How the client waits before it repeats a request the box answered 429.
    using Sleeper = std::function<void(std::chrono::milliseconds)>;

    // The protocol level this client speaks.
    static constexpr std::int64_t kLevel = 4;
    static constexpr std::chrono::milliseconds kRequestTimeout{60'000};
    static constexpr std::chrono::milliseconds kExportTimeout{3'600'000};
    static constexpr std::chrono::milliseconds kPairTimeout{100'000};
    static constexpr int kMaxRetries = 2;  // after 429; so at most 3 sends per call

    // The body of exchanges that send an empty record: "{}".
    struct Empty {};

    // `baseURL` is the box's root ("https://box.local:7421/"); request paths
    // are resolved relative to it. With a `pin` an https box must show the key
    // of that pin; without one its certificate is judged by the system's
    // authorities. A `transport` replaces the connection the base URL names
    // (the unix socket clients). Construction never fails: a base URL that
    // makes no URL fails each request with "invalid".
    explicit RemoteConnection(std::string baseURL, std::optional<std::string> token = std::nullopt,
                              std::optional<std::string> pin = std::nullopt,
                              std::shared_ptr<HttpTransport> transport = nullptr, Sleeper sleep = nullptr);
    ~RemoteConnection();
    RemoteConnection(const RemoteConnection&) = delete;
    RemoteConnection& operator=(const RemoteConnection&) = delete;

    const std::string& baseURL() const { return baseURL_; }
    const std::optional<std::string>& pin() const { return pin_; }

    // Told once, when the box answers that this device was removed.
    void setOnAccessRevoked(std::function<void(const APIError&)> callback);
    // Told once, when box and client are found unable to talk. Only a client
    // with this callback checks the box's version in the background.
    void setOnVersionMismatch(std::function<void(const VersionMismatch&)> callback);

    // Asks the box for its health and judges it; never fails (none when the
    // box cannot be asked). Once a mismatch is recorded, every request but
    // "health" fails with "version_mismatch" for the client's whole life.
    std::optional<VersionMismatch> health();
    std::optional<VersionMismatch> adoptHealth(const Health& health);
    // The box's health unjudged; fails like any call.
    Health fetchHealth();
    // Starts at most one background health check (only with a mismatch callback).
    void startVersionCheck();
    // Waits for a running background health check to end.
    void waitForVersionCheck();

    // One exchange. `path` is relative to the base URL, already percent-
    // encoded, with its query. Answers statuses 200 to 399 (304 included);
    // throws APIError for everything else.
    HttpResponse send(std::string_view method, const std::string& path, std::optional<std::string> body = std::nullopt,
                      const HttpHeaders& extraHeaders = {},
                      std::optional<std::chrono::milliseconds> timeout = std::nullopt);
    HttpRequest makeRequest(std::string_view method, const std::string& path, std::optional<std::string> body) const;
    static APIError apiError(std::string_view body, std::optional<int> status);
    APIError transportError(const TransportError& error) const;

    // The pin of an https box's key, fetched before a device trusts it.
    static std::string fetchPin(const std::string& url);

    // The typed exchange the area clients are built from: the body (if any)
    // goes out as JSON, the answer is decoded as `Answer`; an answer that
    // does not decode fails with "bad_response" after asking for a version
    // check. Defined in RemoteClientExchange.h, which only the client's own
    // sources include.
    template <class Answer>
    Answer request(std::string_view method, const std::string& path);
    template <class Answer, class Body>
    Answer request(std::string_view method, const std::string& path, const Body& body);
    template <class Answer>
    Answer decodeAnswer(const std::string& bytes, bool checkVersionOnFailure);
    // One operation of a wire table: its method, its target (the path with
    // its parameters and the query items the row names, if any), the body
    // when the operation has one, and the answer decoded as the table's
    // record; an operation that answers no record reads no body. `args` are
    // in the row's order: the path parameters, the query values (absent ones
    // left out), then the body.
    template <class Request, class Response, class... Args>
    Response call(const WireOp<Request, Response>& op, const Args&... args);
    // An exchange whose answer body is not read.
    void sendNothing(std::string_view method, const std::string& path, std::optional<std::string> body = std::nullopt);
    // The transport that carries the exchanges (for a download of its own).
    HttpTransport* activeTransport() const;

private:
    static std::chrono::milliseconds retryWait(const std::optional<std::string>& retryAfter);

    const std::string baseURL_;
    const RemoteUrl::Endpoint endpoint_;
    const std::optional<std::string> token_;
    const std::optional<std::string> pin_;
    std::shared_ptr<PinningDelegate> pinning_;
    std::shared_ptr<HttpTransport> session_;    // the connection the base URL names
    std::shared_ptr<HttpTransport> transport_;  // replaces session_ when set
    Sleeper sleep_;

    mutable std::mutex mutex_;
    // guarded by mutex_
    std::function<void(const APIError&)> onAccessRevoked_;
    bool revokedReported_ = false;
    std::function<void(const VersionMismatch&)> onVersionMismatch_;
    std::optional<VersionMismatch> mismatch_;
    bool lostBox_ = false;
    bool checkingVersion_ = false;
    std::thread versionCheck_;
};

void to_json(nlohmann::json& j, const RemoteConnection::Empty& v);

}  // namespace tolvan
