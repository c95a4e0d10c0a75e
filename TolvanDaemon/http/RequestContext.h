#pragma once
// One request as routes and middlewares see it: method, path with its
// parameters, query items, headers, body bytes and who is asking. Made by the
// server for each request and used by one thread at a time (the worker that
// runs the chain); no transport type shows through.

#include <any>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "TolvanDaemon/http/ChangeNotice.h"
#include "TolvanDaemon/http/PeerCredentials.h"
#include "TolvanDaemon/http/Principal.h"
#include "TolvanDaemon/http/SocketAddress.h"

namespace tolvan {

class DeviceConnection;

// What the server read off the wire and knows about the connection.
struct RequestData {
    std::string method;  // "GET", "POST", ... as sent
    std::string target;  // the request target: path with its query
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    std::optional<SocketAddress> remoteAddress;
    std::optional<SocketAddress> localAddress;
    std::optional<PeerCredentials> peerCredentials;  // unix sockets only
    std::stop_token stopToken;                       // shutdown or client disconnect
    // The connection the request came on, for closing it later (a removed
    // device); none when the request did not come off a connection.
    std::shared_ptr<DeviceConnection> connection;
};

class RequestContext {
public:
    // The largest body the server collects for a handler.
    static constexpr std::size_t kMaxBodyBytes = 2 * 1024 * 1024;

    explicit RequestContext(RequestData data);

    const std::string& method() const { return data_.method; }
    const std::string& target() const { return data_.target; }
    // The path as sent, without the query; still percent-encoded.
    const std::string& path() const { return path_; }
    const std::string& body() const { return data_.body; }

    // A parameter the matched route names (":repo"), percent-decoded. Asking
    // for a name the route does not have is a programming error: `internal`.
    const std::string& pathParam(std::string_view name) const;
    const std::vector<std::pair<std::string, std::string>>& pathParams() const { return pathParams_; }
    void setPathParams(std::vector<std::pair<std::string, std::string>> params) { pathParams_ = std::move(params); }

    // Query items in order, names and values percent-decoded ("+" stays "+").
    const std::vector<std::pair<std::string, std::string>>& queryItems() const { return query_; }
    // The first item of that name.
    std::optional<std::string> query(std::string_view name) const;

    const std::vector<std::pair<std::string, std::string>>& headers() const { return data_.headers; }
    // Every field of that name joined with ", "; none when absent.
    std::optional<std::string> header(std::string_view name) const;
    // The same text without a copy where one field has the name: several
    // are joined into `joined`, which the answer then points into.
    std::optional<std::string_view> header(std::string_view name, std::string& joined) const;

    const std::optional<Principal>& principal() const { return principal_; }
    void setPrincipal(Principal principal) { principal_ = std::move(principal); }

    const std::optional<SocketAddress>& remoteAddress() const { return data_.remoteAddress; }
    const std::optional<SocketAddress>& localAddress() const { return data_.localAddress; }
    const std::optional<PeerCredentials>& peerCredentials() const { return data_.peerCredentials; }
    const std::shared_ptr<DeviceConnection>& connection() const { return data_.connection; }

    // Long work and long polls wait on this: it fires when the server stops
    // or the client goes away.
    std::stop_token stopToken() const { return data_.stopToken; }

    // Who sent the request, in one line, for log lines and refusals.
    std::string origin() const;

    // False while a route that answers at once when it can
    // (RouteRuns::AtOnceIfReady) runs on the I/O thread: it must then answer
    // without waiting on anything, or call runOnWorker().
    bool mayWait() const { return mayWait_; }
    // Thrown by runOnWorker(); the router lets it through as no answer.
    struct WouldWait {};
    // For such a route that would have to wait: the request is run again,
    // middlewares and all, on a worker, and this attempt's answer is dropped.
    [[noreturn]] void runOnWorker() {
        wantsWorker_ = true;
        throw WouldWait{};
    }
    bool wantsWorker() const { return wantsWorker_; }
    // The server's: sets where the next run of the chain is.
    void setMayWait(bool mayWait) {
        mayWait_ = mayWait;
        wantsWorker_ = false;
    }

    // For a route that waits for a change (RouteRuns::Waits): parks the
    // request, holding no thread, until `notice` moves past `seen` (none:
    // only the time), `until` passes or the stop token fires, and then runs
    // it again from the start, middlewares too. Returns, parking nothing,
    // when `until` has passed or the stop token has fired: the route then
    // answers what it has.
    void holdUntil(std::chrono::steady_clock::time_point until, const ChangeNotice* notice = nullptr,
                   std::uint64_t seen = 0);
    // Thrown by holdUntil(); the router lets it through as no answer.
    struct Held {};
    // When the request first ran: a route that holds counts its wait from
    // here, so each run keeps the deadline of the first.
    std::chrono::steady_clock::time_point firstRunAt() const { return firstRunAt_; }
    // What a route that holds keeps from one of its runs to the next.
    std::any& kept() { return kept_; }
    // Before a large answer is built: takes `bytes` of what the client may
    // have built and not yet read, held by the returned handle (which the
    // answer keeps until written), or throws busy past that bound. Nothing
    // is taken (none) where no middleware set a budget, or for an answer
    // small enough to go uncounted.
    using AnswerBudget = std::function<std::shared_ptr<void>(std::int64_t bytes)>;
    void setAnswerBudget(AnswerBudget budget) { budget_ = std::move(budget); }
    std::shared_ptr<void> reserveAnswerBytes(std::int64_t bytes) {
        if (!budget_) return nullptr;
        std::shared_ptr<void> held = budget_(bytes);
        reservedAnswer_ = reservedAnswer_ || held != nullptr;
        return held;
    }
    // Whether the route took its answer's bytes itself.
    bool reservedAnswerBytes() const { return reservedAnswer_; }

    // What a middleware keeps for the request while it is held (a limiter's
    // slot, so a held request still counts as one at work): left here when
    // the route holds, taken back by the middleware on the next run.
    void keepWhileHeld(std::shared_ptr<void> held) { keptWhileHeld_ = std::move(held); }
    std::shared_ptr<void> takeKeptWhileHeld() { return std::exchange(keptWhileHeld_, nullptr); }

    // The server's: what holdUntil() asked for, taken once.
    struct Hold {
        std::chrono::steady_clock::time_point until;
        std::optional<ChangeNotice> notice;
        std::uint64_t seen = 0;
    };
    std::optional<Hold> takeHold() { return std::exchange(hold_, std::nullopt); }

private:
    RequestData data_;
    std::string path_;
    std::vector<std::pair<std::string, std::string>> query_;
    std::vector<std::pair<std::string, std::string>> pathParams_;
    std::optional<Principal> principal_;
    bool mayWait_ = true;
    bool wantsWorker_ = false;
    std::chrono::steady_clock::time_point firstRunAt_ = std::chrono::steady_clock::now();
    std::any kept_;
    std::shared_ptr<void> keptWhileHeld_;
    AnswerBudget budget_;
    bool reservedAnswer_ = false;
    std::optional<Hold> hold_;
};

// Percent-decodes one path segment or query part into bytes (not checked as
// UTF-8, unlike the URI helper); none for a broken escape.
std::optional<std::string> percentDecodeBytes(std::string_view text);

}  // namespace tolvan
