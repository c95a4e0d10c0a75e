/*
 * Fetches a body over https within a time limit and a minimum rate. fetch() parses the address,
 * runs exchange() for each hop and turns its failures into DaemonErrors, following redirects until
 * an answer is final. One Watchdog spans all the hops and shares the current socket's number with
 * them under its mutex; when it fires it shuts that socket down, and fetch() then asks it why.
 * RateCheck covers the other case, a peer that keeps sending but too little.
 */
#include "TolvanDaemon/packs/PackDownload.h"

#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include <openssl/ssl.h>
#include <openssl/x509v3.h>

#include "TolvanCore/client/HttpWire.h"
#include "TolvanCore/client/SocketChannel.h"
#include "TolvanDaemon/base/DaemonError.h"

namespace tolvan {
namespace {

using SteadyTime = std::chrono::steady_clock;
using std::chrono::milliseconds;

constexpr int kMaxRedirects = 5;

struct HttpsAddress {
    std::string host;
    std::uint16_t port = 443;
    std::string target;
};

std::optional<HttpsAddress> parseHttps(const std::string& url) {
    constexpr std::string_view scheme = "https://";
    if (url.rfind(scheme, 0) != 0) return std::nullopt;
    const std::string rest = url.substr(scheme.size());
    const std::size_t slash = rest.find('/');
    std::string authority = rest.substr(0, slash);
    HttpsAddress address;
    address.target = slash == std::string::npos ? "/" : rest.substr(slash);
    const std::size_t bracket = authority.rfind(']');
    const std::size_t colon = authority.rfind(':');
    // In an IPv6 literal the colons inside the brackets belong to the address, so only one after
    // the closing bracket starts a port.
    if (colon != std::string::npos && (bracket == std::string::npos || colon > bracket)) {
        try {
            address.port = static_cast<std::uint16_t>(std::stoi(authority.substr(colon + 1)));
        } catch (const std::exception&) {
            return std::nullopt;
        }
        authority = authority.substr(0, colon);
    }
    if (authority.size() >= 2 && authority.front() == '[' && authority.back() == ']')
        authority = authority.substr(1, authority.size() - 2);
    if (authority.empty()) return std::nullopt;
    address.host = authority;
    return address;
}

// Whole seconds print plainly, others with one decimal: 20000 ms is "20 s", 1500 ms is "1.5 s".
std::string secondsText(milliseconds span) {
    char text[32];
    if (span.count() % 1000 == 0)
        std::snprintf(text, sizeof text, "%lld s", static_cast<long long>(span.count() / 1000));
    else std::snprintf(text, sizeof text, "%.1f s", static_cast<double>(span.count()) / 1000.0);
    return text;
}

// Uses KB only where it is exact: 16384 is "16 KB/s", 1500 stays "1500 B/s".
std::string rateText(std::int64_t bytesPerSecond) {
    if (bytesPerSecond >= 1024 && bytesPerSecond % 1024 == 0) return std::to_string(bytesPerSecond / 1024) + " KB/s";
    return std::to_string(bytesPerSecond) + " B/s";
}

// Ends the waits on the socket it watches as soon as the deadline passes or a
// stop is requested: shutting the socket down wakes its poll at once, so no
// wait of the exchange outlives the download's bounds. Its own thread sleeps
// until then; the socket is watched only while it is open.
class Watchdog {
public:
    // Set at most once, by guard(), and never reset, so a later hop of the same download still
    // sees it.
    enum class Fired { No, Stopped, Late };

    Watchdog(SteadyTime::time_point deadline, std::stop_token stop)
        : thread_([this, deadline, stop = std::move(stop)] { guard(deadline, stop); }) {}
    // The flag is set under the mutex so that guard() cannot miss it between its test and its
    // sleep; the join then keeps the members alive until the thread has ended.
    ~Watchdog() {
        {
            std::scoped_lock lock(mutex_);
            done_ = true;
        }
        wake_.notify_all();
        thread_.join();
    }
    Watchdog(const Watchdog&) = delete;
    Watchdog& operator=(const Watchdog&) = delete;

    // Shares the mutex with guard(), so there is no gap between them: either guard() finds this
    // socket when it fires, or this call finds that it has fired.
    void watch(int fd) {
        std::scoped_lock lock(mutex_);
        fd_ = fd;
        if (fired_ != Fired::No) ::shutdown(fd_, SHUT_RDWR);
    }
    // Before the socket is closed: its number may be another file's next.
    void unwatch() {
        // Once this returns, guard() can no longer shut down that number, as it does so under the
        // same lock.
        std::scoped_lock lock(mutex_);
        fd_ = -1;
    }
    Fired fired() const {
        std::scoped_lock lock(mutex_);
        return fired_;
    }

private:
    void guard(SteadyTime::time_point deadline, const std::stop_token& stop) {
        std::unique_lock lock(mutex_);
        // Wakes for done_, for a stop request or at the deadline, whichever comes first.
        wake_.wait_until(lock, stop, deadline, [this] { return done_; });
        // A download that has already ended counts as neither stopped nor late.
        if (done_) return;
        // If the deadline passed and a stop was requested too, the stop is what gets reported.
        fired_ = stop.stop_requested() ? Fired::Stopped : Fired::Late;
        if (fd_ >= 0) ::shutdown(fd_, SHUT_RDWR);
    }

    mutable std::mutex mutex_;
    // The _any kind is needed for the wait that takes a stop token.
    std::condition_variable_any wake_;
    // guarded by mutex_
    int fd_ = -1;
    bool done_ = false;
    Fired fired_ = Fired::No;
    // Last, so it starts once the rest is there.
    std::thread thread_;
};

// Declared after the channel in exchange(), so it is destroyed first and the dog lets go of the
// socket number while the channel still exists.
struct Unwatch {
    Watchdog& dog;
    ~Unwatch() { dog.unwatch(); }
};

// The system's certificate authorities and the host's name (or address).
struct TlsClient {
    SSL_CTX* context = SSL_CTX_new(TLS_client_method());
    explicit TlsClient(const std::string& host) {
        if (context == nullptr) throw DaemonError::internal("cannot set up TLS");
        SSL_CTX_set_min_proto_version(context, TLS1_2_VERSION);
        SSL_CTX_set_verify(context, SSL_VERIFY_PEER, nullptr);
        SSL_CTX_set_default_verify_paths(context);
        X509_VERIFY_PARAM* param = SSL_CTX_get0_param(context);
        // A certificate lists addresses and names separately, so a literal address has to be
        // matched as an address; as a host name it would not be found.
        if (isIpLiteral(host)) X509_VERIFY_PARAM_set1_ip_asc(param, host.c_str());
        else X509_VERIFY_PARAM_set1_host(param, host.c_str(), 0);
    }
    ~TlsClient() { SSL_CTX_free(context); }
    TlsClient(const TlsClient&) = delete;
    TlsClient& operator=(const TlsClient&) = delete;
};

// A connected socket, watched by the dog; each connect waits at most `step`.
int connectWatched(const HttpsAddress& address, Watchdog& dog, milliseconds step) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_NUMERICSERV;
    addrinfo* found = nullptr;
    const std::string port = std::to_string(address.port);
    if (const int status = ::getaddrinfo(address.host.c_str(), port.c_str(), &hints, &found); status != 0)
        throw TransportError("host not found: " + std::string(::gai_strerror(status)));
    // Frees the list on each way out, the throw at the end included.
    std::unique_ptr<addrinfo, decltype(&::freeaddrinfo)> addresses(found, ::freeaddrinfo);
    std::string lastError = "no address";
    for (const addrinfo* a = addresses.get(); a != nullptr; a = a->ai_next) {
        // Non-blocking, so that connect returns at once with EINPROGRESS and the wait for it can
        // be bounded by `step`.
        const int fd = ::socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a->ai_protocol);
        if (fd < 0) {
            lastError = std::strerror(errno);
            continue;
        }
        dog.watch(fd);
        int error = 0;
        if (::connect(fd, a->ai_addr, a->ai_addrlen) != 0) {
            error = errno;
            if (error == EINPROGRESS) {
                // Stands if the wait runs out; otherwise getsockopt overwrites it with the outcome
                // of the connect, 0 for success. A writable socket alone only says that the
                // attempt has ended.
                error = ETIMEDOUT;
                if (waitForSocket(fd, POLLOUT, step)) {
                    socklen_t length = sizeof error;
                    ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length);
                }
            }
        }
        if (error == 0) return fd;
        dog.unwatch();
        ::close(fd);
        lastError = std::strerror(error);
    }
    throw TransportError("could not connect: " + lastError);
}

// Counts the bytes of each window; one that ends below the minimum is too slow.
class RateCheck {
public:
    explicit RateCheck(const PackDownload::Limits& limits)
        : window_(limits.window),
          needed_(limits.minBytesPerSecond * std::max<std::int64_t>(limits.window.count(), 1) / 1000),
          start_(SteadyTime::now()) {}
    // False once a window ended with too few bytes.
    bool received(std::size_t bytes) {
        got_ += static_cast<std::int64_t>(bytes);
        const SteadyTime::time_point now = SteadyTime::now();
        // The check runs only when bytes arrive. A peer that sends nothing at all is caught by the
        // channel's own timeout, which exchange() sets to the same window.
        if (now - start_ < window_) return true;
        if (got_ < needed_) return false;
        start_ = now;
        got_ = 0;
        return true;
    }

private:
    const milliseconds window_;
    const std::int64_t needed_;
    SteadyTime::time_point start_;
    std::int64_t got_ = 0;
};

// Thrown from the callback inside readHttpAnswer() to break off the read. It has no base class, so
// the handler for TransportError does not take it.
struct TooSlow {};

HttpResponse exchange(const HttpsAddress& address, const PackDownload::Limits& limits, Watchdog& dog,
                      std::size_t maxBytes) {
    // The Host header needs the brackets back and names the port unless it is 443: "[::1]:8443".
    std::string hostHeader = isIPv6Literal(address.host) ? "[" + address.host + "]" : address.host;
    if (address.port != 443) hostHeader += ":" + std::to_string(address.port);
    HttpRequest request;
    request.target = address.target;
    const std::string head = encodeHttpRequest(request, hostHeader);

    // Declared before the channel, so the TLS context outlives the connection that uses it.
    const TlsClient tls(address.host);
    // A wait with no byte for a whole window is as slow as a window short of bytes.
    SocketChannel channel(connectWatched(address, dog, limits.window), limits.window);
    const Unwatch unwatch{dog};
    channel.startTls(tls.context, address.host);
    channel.writeAll(head);
    RateCheck rate(limits);
    return readHttpAnswer(channel, maxBytes, [&rate](std::size_t got) {
        if (!rate.received(got)) throw TooSlow{};
    });
}

}  // namespace

// For 1 MiB at the default limits: 30 s + 1048576 * 1000 / 16384 ms = 94 s. A negative size counts
// as 0, and a rate below 1 counts as 1, which avoids dividing by zero.
milliseconds PackDownload::Limits::deadlineFor(std::int64_t declaredBytes) const {
    const std::int64_t rate = std::max<std::int64_t>(minBytesPerSecond, 1);
    return base + milliseconds(std::max<std::int64_t>(declaredBytes, 0) * 1000 / rate);
}

std::string PackDownload::fetch(const std::string& firstUrl, std::int64_t declaredBytes, const Limits& limits,
                                std::stop_token stop) {
    const milliseconds allowed = limits.deadlineFor(declaredBytes);
    // Created once, outside the loop, so redirects share one deadline instead of each starting a
    // new one.
    Watchdog dog(SteadyTime::now() + allowed, stop);
    const auto maxBytes = static_cast<std::size_t>(std::max<std::int64_t>(declaredBytes, 0)) + 1;
    std::string url = firstUrl;
    for (int redirects = 0;; ++redirects) {
        const std::optional<HttpsAddress> address = parseHttps(url);
        // Redirect targets pass through here too. Errors name the first URL, the one the caller
        // knows.
        if (!address) throw DaemonError::invalid(firstUrl + ": not an https address");
        HttpResponse response;
        try {
            response = exchange(*address, limits, dog, maxBytes);
        } catch (...) {
            // A fired dog made the exchange fail; it says why.
            switch (dog.fired()) {
                case Watchdog::Fired::Stopped: throw DaemonError(ErrorCode::Stopping, "the install was stopped");
                case Watchdog::Fired::Late:
                    throw DaemonError::invalid(firstUrl + ": the download did not end within " + secondsText(allowed));
                case Watchdog::Fired::No: break;
            }
            const std::string tooSlow = firstUrl + ": the download is too slow (under " +
                                        rateText(limits.minBytesPerSecond) + " for " + secondsText(limits.window) + ")";
            try {
                // Rethrown to sort it by type; anything other than the two types below, such as a
                // DaemonError from the TLS setup, goes on to the caller unchanged.
                throw;
            } catch (const TooSlow&) {
                throw DaemonError::invalid(tooSlow);
            } catch (const TransportError& error) {
                // Matched by its text: a silent window is reported as too slow. A connect that
                // times out carries the prefix "could not connect" and so takes the line below.
                if (std::string_view(error.what()) == "the request timed out") throw DaemonError::invalid(tooSlow);
                throw DaemonError::invalid(firstUrl + ": " + error.what());
            }
        }
        const bool redirect = response.status == 301 || response.status == 302 || response.status == 303 ||
                              response.status == 307 || response.status == 308;
        // Five redirects are followed; a sixth falls through to the status check and fails as,
        // say, "http 302". So does one without a usable Location, such as a plain http address.
        if (redirect && redirects < kMaxRedirects) {
            const std::optional<std::string> location = response.header("Location");
            if (location && location->rfind("https://", 0) == 0) {
                url = *location;
                continue;
            }
            if (location && location->rfind("/", 0) == 0) {
                const std::string host = isIPv6Literal(address->host) ? "[" + address->host + "]" : address->host;
                url = "https://" + host + ":" + std::to_string(address->port) + *location;
                continue;
            }
        }
        if (response.status != 200) throw DaemonError::invalid(firstUrl + ": http " + std::to_string(response.status));
        return std::move(response.body);
    }
}

}  // namespace tolvan
