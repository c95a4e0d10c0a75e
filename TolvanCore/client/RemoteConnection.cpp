/*
 * Carries HTTP requests to one box over a given transport or its own TCP one, with a bearer token
 * and an optional certificate pin. Calls meet in send(), which builds the request, waits and
 * repeats on status 429, and turns lost connections and refusals into APIError. When the box
 * answers again after a loss, a background thread asks for its health; a version mismatch found
 * there blocks later requests except the health one. A mutex guards the callbacks and the flags
 * shared with that thread, and callbacks run after it is released.
 */
#include "TolvanCore/client/RemoteConnection.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <string>
#include <thread>
#include <utility>

#include "TolvanCore/base/ErrorCodes.h"
#include "TolvanCore/base/TolvanProtocol.h"
#include "TolvanCore/client/Health.h"
#include "TolvanCore/client/PinningDelegate.h"
#include "TolvanCore/client/RemoteClientExchange.h"
#include "TolvanCore/client/TcpTransport.h"
#include "TolvanCore/client/UnixSocketTransport.h"
#include "TolvanCore/devices/HostAddress.h"
#include "TolvanCore/devices/ServerPin.h"

namespace tolvan {
namespace {

// Header names ignore case in HTTP, so "Content-Type" equals "content-type". Just the ASCII
// letters are folded ('A' is 65, plus 32 is 97, 'a'), which keeps the result free of the locale.
bool sameFieldName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

// Sets a header field, replacing every field of the same name.
void setHeader(HttpHeaders& headers, const std::string& name, const std::string& value) {
    // Removing first means that an extra header takes the place of a built-in one, and the field
    // is not sent twice with two values.
    std::erase_if(headers, [&](const auto& field) { return sameFieldName(field.first, name); });
    headers.emplace_back(name, value);
}

// The standard reason phrase of a status, in lower case.
std::string reasonPhrase(int status) {
    switch (status) {
        case 300: return "multiple choices";
        case 301: return "moved permanently";
        case 302: return "found";
        case 303: return "see other";
        case 304: return "not modified";
        case 307: return "temporary redirect";
        case 308: return "permanent redirect";
        case 400: return "bad request";
        case 401: return "unauthorized";
        case 402: return "payment required";
        case 403: return "forbidden";
        case 404: return "not found";
        case 405: return "method not allowed";
        case 406: return "not acceptable";
        case 407: return "proxy authentication required";
        case 408: return "request timeout";
        case 409: return "conflict";
        case 410: return "gone";
        case 411: return "length required";
        case 412: return "precondition failed";
        case 413: return "content too large";
        case 414: return "uri too long";
        case 415: return "unsupported media type";
        case 416: return "range not satisfiable";
        case 417: return "expectation failed";
        case 421: return "misdirected request";
        case 422: return "unprocessable content";
        case 426: return "upgrade required";
        case 428: return "precondition required";
        case 429: return "too many requests";
        case 431: return "request header fields too large";
        case 451: return "unavailable for legal reasons";
        case 500: return "internal server error";
        case 501: return "not implemented";
        case 502: return "bad gateway";
        case 503: return "service unavailable";
        case 504: return "gateway timeout";
        case 505: return "http version not supported";
        case 507: return "insufficient storage";
        case 511: return "network authentication required";
        // Codes without a phrase of their own fall through to the ranges below: 418 gives "client
        // error", 599 "server error" and 600 "unknown status".
        default: break;
    }
    if (status >= 500 && status < 600) return "server error";
    if (status >= 400 && status < 500) return "client error";
    if (status >= 300 && status < 400) return "redirected";
    if (status >= 200 && status < 300) return "success";
    return "unknown status";
}

}  // namespace

// Sets an object explicitly because a fresh json value is null, and the body would then be "null"
// and not "{}".
void to_json(nlohmann::json& j, const RemoteConnection::Empty&) { j = nlohmann::json::object(); }

RemoteConnection::RemoteConnection(std::string baseURL, std::optional<std::string> token,
                                   std::optional<std::string> pin, std::shared_ptr<HttpTransport> transport,
                                   Sleeper sleep)
    : baseURL_(std::move(baseURL)),
      endpoint_(RemoteUrl::parseBaseURL(baseURL_)),
      token_(std::move(token)),
      pin_(std::move(pin)),
      transport_(std::move(transport)),
      sleep_(sleep ? std::move(sleep)
                   : Sleeper([](std::chrono::milliseconds wait) { std::this_thread::sleep_for(wait); })) {
    // A pin that cannot be normalized is kept as written. Handing over no pin instead would make
    // the delegate accept any P-256 key, as fetchPin() uses it.
    if (pin_) pinning_ = std::make_shared<PinningDelegate>(ServerPin::normalize(*pin_).value_or(*pin_));
    // A transport passed in takes precedence and no session is made. A base URL that does not
    // parse throws nothing here; with no transport given, the first request then fails in
    // makeRequest().
    if (!transport_ && endpoint_.valid) {
        // Plain http has no certificate to pin: a pin given with it is kept
        // but cannot be checked.
        const bool tls = endpoint_.scheme == "https";
        // The session shares the delegate with this object, so transportError() can later ask it
        // whether the pin was the reason for a failure.
        session_ =
            std::make_shared<TcpTransport>(TcpEndpoint{tls, endpoint_.host, endpoint_.port}, tls ? pinning_ : nullptr);
    }
}

// The check thread uses this object, so it has to end before the members go. Destroying a
// std::thread that is still joinable would also end the process.
RemoteConnection::~RemoteConnection() { waitForVersionCheck(); }

// The callback runs on the thread whose request was refused, and is told once per connection.
void RemoteConnection::setOnAccessRevoked(std::function<void(const APIError&)> callback) {
    std::scoped_lock lock(mutex_);
    onAccessRevoked_ = std::move(callback);
}

// Set this before the first loss of the box: without a callback startVersionCheck() does nothing,
// and a mismatch already found is not reported to a callback set later.
void RemoteConnection::setOnVersionMismatch(std::function<void(const VersionMismatch&)> callback) {
    std::scoped_lock lock(mutex_);
    onVersionMismatch_ = std::move(callback);
}

// The pointer does not own the transport. It is null when none was passed in and the base URL was
// invalid.
HttpTransport* RemoteConnection::activeTransport() const { return transport_ ? transport_.get() : session_.get(); }

HttpRequest RemoteConnection::makeRequest(std::string_view method, const std::string& path,
                                          std::optional<std::string> body) const {
    const std::optional<std::string> target = RemoteUrl::resolve(endpoint_, path);
    // Checked before anything is sent, so a bad path or base URL gives an APIError and send() can
    // use the transport without testing it again.
    if (!target || activeTransport() == nullptr) throw APIError(std::string(invalidCode), "bad path " + path);
    HttpRequest request;
    request.method = std::string(method);
    request.target = *target;
    request.timeout = kRequestTimeout;
    // A request without a body gets no Content-Type; an empty string still counts as a body.
    if (body) {
        request.body = std::move(*body);
        request.headers.emplace_back("Content-Type", "application/json");
    }
    if (token_) request.headers.emplace_back("Authorization", "Bearer " + *token_);
    return request;
}

// Returns answers with status 200 to 399 and throws APIError for everything else. It can block for
// the timeout of each attempt plus the waits between them.
HttpResponse RemoteConnection::send(std::string_view method, const std::string& path, std::optional<std::string> body,
                                    const HttpHeaders& extraHeaders, std::optional<std::chrono::milliseconds> timeout) {
    {
        std::scoped_lock lock(mutex_);
        // The comparison is exact, so the health request must be written as "health", without a
        // slash, to pass. It stays open so that the version can still be asked for.
        if (mismatch_ && path != "health") throw mismatch_->apiError();
    }
    HttpRequest request = makeRequest(method, path, std::move(body));
    // Applied after makeRequest(), so an extra header wins over Content-Type or Authorization set
    // there.
    for (const auto& [name, value] : extraHeaders) setHeader(request.headers, name, value);
    if (timeout) request.timeout = *timeout;
    HttpTransport& transport = *activeTransport();

    // Attempts count from 0, so a kMaxRetries of 2 would allow three sends: the first one and two
    // repeats.
    for (int attempt = 0;; ++attempt) {
        HttpResponse response;
        try {
            response = transport.perform(request);
        } catch (const TransportError& error) {
            {
                std::scoped_lock lock(mutex_);
                // Remembers the loss for the next request that gets through, which may run on
                // another thread.
                lostBox_ = true;
            }
            // A lost connection is not tried again, since the box may already have carried out the
            // request.
            throw transportError(error);
        }
        bool cameBack = false;
        {
            std::scoped_lock lock(mutex_);
            // Reading and clearing in one step under the lock lets one of several parallel
            // requests see the return of the box. Any status counts, even an error.
            cameBack = std::exchange(lostBox_, false);
        }
        // The box answers again after it was gone: it may have been updated meanwhile.
        if (cameBack) startVersionCheck();

        // Once the retries are used up, a 429 goes on to the error path below like any other
        // refusal.
        if (response.status == 429 && attempt < kMaxRetries) {
            sleep_(retryWait(response.header("Retry-After")));
            continue;
        }
        // The range includes 304, which the calls with If-None-Match rely on. Redirects are handed
        // to the caller as they are.
        if (response.status >= 200 && response.status <= 399) return response;

        APIError error = apiError(response.body, response.status);
        if (error.isDeviceRemoved()) {
            std::function<void(const APIError&)> revoked;
            {
                std::scoped_lock lock(mutex_);
                // The flag is set only if there is a callback to tell, so a refusal that came
                // before one was set does not use up the single report.
                if (!revokedReported_ && onAccessRevoked_) {
                    revokedReported_ = true;
                    revoked = onAccessRevoked_;
                }
            }
            // Called on a copy and without the lock, so the callback can use this connection, or
            // replace itself, without waiting on the mutex held here.
            if (revoked) revoked(error);
        }
        throw error;
    }
}

// The body must already be encoded as JSON. The answer is dropped, and failures come as exceptions
// from send().
void RemoteConnection::sendNothing(std::string_view method, const std::string& path, std::optional<std::string> body) {
    send(method, path, std::move(body));
}

// The box's own error is preferred. If the body is something else, such as a proxy's HTML page
// with status 502, the code is the prefix with "502" and the text is "bad gateway".
APIError RemoteConnection::apiError(std::string_view body, std::optional<int> status) {
    try {
        return decodeJson<ErrorResponse>(body).error;
    } catch (const DecodeError&) {}
    if (!status) return APIError(std::string(badResponseCode), "not an http response");
    return APIError(std::string(httpStatusCodePrefix) + std::to_string(*status), reasonPhrase(*status));
}

APIError RemoteConnection::transportError(const TransportError& error) const {
    const std::string host = endpoint_.valid ? endpoint_.host : "the box";
    // Looked at first, because a refused certificate also arrives as a TransportError and would
    // otherwise read as a box that cannot be reached.
    if (pinning_ && pinning_->refused() && pin_) {
        const std::optional<std::string> seen = pinning_->seenPin();
        return APIError(std::string(pinMismatchCode),
                        host + " shows another certificate (" +
                            (seen ? ServerPin::display(*seen) : std::string("not a P-256 key")) +
                            ") than the one this device trusts (" +
                            ServerPin::display(pinning_->expected().value_or(*pin_)) +
                            "). if the box was set up again, pair again with its setup; else "
                            "someone may be in between");
    }
    std::string message = "cannot reach " + host + ": " + error.what();
    // The advice is for plain http to another machine; a loopback address gets just the short
    // message.
    if (endpoint_.valid && endpoint_.scheme == "http" && !isLoopbackHost(endpoint_.host))
        message +=
            ". a box with remote access speaks https now: on the computer, Server → Copy Setup for iPad / "
            "iPhone, and paste it here";
    return APIError(std::string(unreachableCode), std::move(message));
}

// Gives a wait between 200 and 5000 milliseconds: "2" gives 2000, "0" gives 200, "60" gives 5000,
// and a missing or unreadable value gives 1000.
std::chrono::milliseconds RemoteConnection::retryWait(const std::optional<std::string>& retryAfter) {
    double seconds = 1.0;
    if (retryAfter && !retryAfter->empty()) {
        const std::string& text = *retryAfter;
        // isspace() is undefined for negative values, so the characters are made unsigned first.
        const unsigned char first = static_cast<unsigned char>(text.front());
        const unsigned char last = static_cast<unsigned char>(text.back());
        // The whole value must be the number: blanks around it or an HTTP
        // date give the default wait.
        if (!std::isspace(first) && !std::isspace(last)) {
            // strtod() by itself would skip leading blanks, read hexadecimal and stop quietly at
            // the first odd character. The tests around it rule that out: "2s" ends before the
            // text does, and "0x2" has an x.
            char* end = nullptr;
            const double parsed = std::strtod(text.c_str(), &end);
            const bool hexadecimal = text.find_first_of("xX") != std::string::npos;
            if (end == text.c_str() + text.size() && !hexadecimal) seconds = parsed;
        }
    }
    // strtod() accepts "nan", which clamp() would let through because every comparison with it is
    // false. It must be replaced before the rounding.
    if (std::isnan(seconds)) seconds = 0.2;
    seconds = std::clamp(seconds, 0.2, 5.0);
    return std::chrono::milliseconds(static_cast<std::int64_t>(std::llround(seconds * 1000.0)));
}

Health RemoteConnection::fetchHealth() { return request<Health>("GET", "health"); }

// A nullopt means either that the versions fit or that the box could not be asked; the caller
// cannot tell which. The exception is swallowed because one that left the check thread would end
// the process.
std::optional<VersionMismatch> RemoteConnection::health() {
    Health answer;
    try {
        answer = fetchHealth();
    } catch (const std::exception&) {
        return std::nullopt;
    }
    return adoptHealth(answer);
}

std::optional<VersionMismatch> RemoteConnection::adoptHealth(const Health& health) {
    std::optional<VersionMismatch> found = health.mismatch(kLevel, kLevel, TolvanProtocol::appVersion());
    if (!found) return std::nullopt;
    std::function<void(const VersionMismatch&)> tell;
    {
        std::scoped_lock lock(mutex_);
        // The first mismatch is kept and reported. Later calls still return what they found, but
        // do not replace it or call the callback again.
        if (!mismatch_) {
            mismatch_ = found;
            tell = onVersionMismatch_;
        }
    }
    // On a background check this runs on the check thread, where an exception from the callback
    // would end the process, so the callback must not throw.
    if (tell) tell(*found);
    return found;
}

void RemoteConnection::startVersionCheck() {
    std::thread ended;
    {
        std::scoped_lock lock(mutex_);
        // The running flag also stops a check whose own health request sees the box return from
        // starting another, which would make the thread join itself.
        if (!onVersionMismatch_ || mismatch_ || checkingVersion_) return;
        checkingVersion_ = true;
        // The last check cleared its flag before it ended, so joining it cannot wait long.
        ended = std::move(versionCheck_);
        // The old thread has been moved out above, since assigning to a std::thread that is still
        // joinable ends the process.
        versionCheck_ = std::thread([this] {
            health();
            std::scoped_lock lock(mutex_);
            checkingVersion_ = false;
        });
    }
    if (ended.joinable()) ended.join();
}

void RemoteConnection::waitForVersionCheck() {
    std::thread running;
    {
        std::scoped_lock lock(mutex_);
        running = std::move(versionCheck_);
    }
    // The join happens without the lock, because the check takes the mutex to finish and would
    // wait forever. A thread cannot join itself, so the check's own thread takes the other branch.
    if (running.joinable() && running.get_id() != std::this_thread::get_id()) running.join();
    else if (running.joinable()) running.detach();
}

// Returns the pin of the key the box shows now, without judging it; comparing or confirming it is
// up to the caller. It uses a transport of its own and sends no token.
std::string RemoteConnection::fetchPin(const std::string& url) {
    const RemoteUrl::Endpoint endpoint = RemoteUrl::parseBaseURL(url);
    if (!endpoint.valid || endpoint.scheme != "https")
        throw APIError(std::string(invalidCode), "only an https box has a certificate to check");
    // No pin expected: the delegate records the key it sees and lets any P-256 key through.
    const auto delegate = std::make_shared<PinningDelegate>(std::nullopt);
    TcpTransport transport(TcpEndpoint{true, endpoint.host, endpoint.port}, delegate);
    HttpRequest request;
    request.method = "GET";
    // Joined directly, so the path from parseBaseURL() has to end in a slash: "/" gives "/health".
    request.target = endpoint.path + "health";
    request.timeout = kRequestTimeout;
    const APIError unpinnable("bad_certificate",
                              endpoint.host + " shows a certificate tolvanbox cannot pin (not a P-256 key)");
    try {
        // The answer is ignored, whatever its status, because the key is learned in the TLS
        // handshake.
        transport.perform(request);
    } catch (const TransportError& error) {
        // A request can fail after the handshake, and the key seen by then is still a valid
        // result.
        if (std::optional<std::string> seen = delegate->seenPin()) return *seen;
        // The handshake was refused because the key has no pin: the box was
        // reached, its certificate just cannot be trusted by pin.
        if (delegate->refused()) throw unpinnable;
        throw APIError(std::string(unreachableCode), "cannot reach " + endpoint.host + ": " + error.what());
    }
    if (std::optional<std::string> seen = delegate->seenPin()) return *seen;
    throw unpinnable;
}

}  // namespace tolvan
