/*
 * Runs each HTTP exchange on a connection of its own. The constructor settles once how a
 * certificate is judged and keeps that in a TLS context which the exchanges share. perform then
 * checks the request, connects, does the handshake if there is a context, and hands the channel to
 * exchangeHttp. Connection and handshake failures surface as TransportError, while a bad setup
 * throws from the constructor.
 */
#include "TolvanCore/client/TcpTransport.h"

#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509_vfy.h>
#include <openssl/x509v3.h>

#include "TolvanCore/client/HttpWire.h"
#include "TolvanCore/client/PinningDelegate.h"
#include "TolvanCore/client/SocketChannel.h"

namespace tolvan {
namespace {

std::string withoutBrackets(const std::string& host) {
    if (host.size() >= 2 && host.front() == '[' && host.back() == ']') return host.substr(1, host.size() - 2);
    return host;
}

// The whole certificate decision when a pin is expected or asked for: the
// leaf's key pin, nothing else. OpenSSL calls this once per handshake in place
// of its chain check.
int verifyByPin(X509_STORE_CTX* store, void* arg) {
    // The raw pointer comes from the constructor; pinning_ keeps the delegate alive for as long as
    // the context that calls this.
    auto* pinning = static_cast<PinningDelegate*>(arg);
    if (pinning->acceptServerCertificate(X509_STORE_CTX_get0_cert(store))) return 1;
    X509_STORE_CTX_set_error(store, X509_V_ERR_APPLICATION_VERIFICATION);
    return 0;
}

struct SocketCloser {
    int fd;
    ~SocketCloser() {
        if (fd >= 0) ::close(fd);
    }
    int release() {
        const int out = fd;
        fd = -1;
        return out;
    }
};

}  // namespace

struct TcpTransport::TlsContext {
    SSL_CTX* context = nullptr;
    ~TlsContext() { SSL_CTX_free(context); }
};

TcpTransport::TcpTransport(TcpEndpoint endpoint, std::shared_ptr<PinningDelegate> pinning, std::size_t maxAnswerBytes)
    : endpoint_(std::move(endpoint)), pinning_(std::move(pinning)), maxAnswerBytes_(maxAnswerBytes) {
    endpoint_.host = withoutBrackets(endpoint_.host);
    if (pinning_ && !endpoint_.tls) throw std::invalid_argument("a pinned box is reached over https only");
    if (!endpoint_.tls) return;
    tls_ = std::make_unique<TlsContext>();
    tls_->context = SSL_CTX_new(TLS_client_method());
    if (tls_->context == nullptr) throw std::runtime_error("cannot set up TLS");
    SSL_CTX_set_min_proto_version(tls_->context, TLS1_2_VERSION);
    // Without SSL_VERIFY_PEER a client handshake would go on after a failed certificate check.
    SSL_CTX_set_verify(tls_->context, SSL_VERIFY_PEER, nullptr);
    if (pinning_) {
        SSL_CTX_set_cert_verify_callback(tls_->context, verifyByPin, pinning_.get());
    } else {
        SSL_CTX_set_default_verify_paths(tls_->context);
        X509_VERIFY_PARAM* param = SSL_CTX_get0_param(tls_->context);
        // An address is matched against the certificate's IP entries and a name against its host
        // names, so each needs its own setter.
        if (isIpLiteral(endpoint_.host)) {
            X509_VERIFY_PARAM_set1_ip_asc(param, endpoint_.host.c_str());
        } else {
            X509_VERIFY_PARAM_set1_host(param, endpoint_.host.c_str(), 0);
        }
    }
}

TcpTransport::~TcpTransport() = default;

int TcpTransport::connect(const HttpRequest& request) const {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_NUMERICSERV;
    addrinfo* found = nullptr;
    const std::string port = std::to_string(endpoint_.port);
    if (const int status = ::getaddrinfo(endpoint_.host.c_str(), port.c_str(), &hints, &found); status != 0)
        throw TransportError("host not found: " + std::string(::gai_strerror(status)));
    std::unique_ptr<addrinfo, decltype(&::freeaddrinfo)> addresses(found, ::freeaddrinfo);

    std::string lastError = "no address";
    // Tries the addresses in the resolver's order and returns the first that connects. Each gets
    // the full timeout: with 60,000 ms, two silent addresses take 120 seconds. If all fail, the
    // last error is reported.
    for (const addrinfo* a = addresses.get(); a != nullptr; a = a->ai_next) {
        SocketCloser socket{::socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a->ai_protocol)};
        if (socket.fd < 0) {
            lastError = std::strerror(errno);
            continue;
        }
        if (::connect(socket.fd, a->ai_addr, a->ai_addrlen) == 0) return socket.release();
        if (errno != EINPROGRESS) {
            lastError = std::strerror(errno);
            continue;
        }
        if (!waitForSocket(socket.fd, POLLOUT, request.timeout)) {
            lastError = "the connection timed out";
            continue;
        }
        // A socket also turns writable when connecting failed, for example by refusal, so SO_ERROR
        // tells the two apart.
        int error = 0;
        socklen_t length = sizeof error;
        ::getsockopt(socket.fd, SOL_SOCKET, SO_ERROR, &error, &length);
        if (error == 0) return socket.release();
        lastError = std::strerror(error);
    }
    throw TransportError("could not connect: " + lastError);
}

HttpResponse TcpTransport::perform(const HttpRequest& request) {
    // The brackets an IPv6 address lost in the constructor come back here, and a default port is
    // left out. Over https, ::1 with port 7421 gives [::1]:7421, and with port 443 just [::1].
    std::string host = isIPv6Literal(endpoint_.host) ? "[" + endpoint_.host + "]" : endpoint_.host;
    const std::uint16_t defaultPort = endpoint_.tls ? 443 : 80;
    if (endpoint_.port != defaultPort) host += ":" + std::to_string(endpoint_.port);
    // Checked before connecting so a bad request never reaches the box.
    (void)encodeHttpRequest(request, host);

    // The channel owns the descriptor from here and closes it however the exchange ends.
    SocketChannel channel(connect(request), request.timeout);
    if (tls_) {
        try {
            channel.startTls(tls_->context, endpoint_.host);
        } catch (const TransportError&) {
            // OpenSSL's own text would not say that the pin was the reason, so a refusal gets its
            // own message.
            if (pinning_ && pinning_->refused()) throw TransportError("the box's certificate was refused");
            throw;
        }
    }
    return exchangeHttp(channel, request, host, maxAnswerBytes_);
}

}  // namespace tolvan
