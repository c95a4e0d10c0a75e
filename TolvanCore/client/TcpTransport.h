#pragma once
// HTTP over TCP to a box: plain http (the box on loopback) or https. Over
// https the box's certificate is judged by a PinningDelegate when one is
// given (the box's key pin; no certificate authority takes part), otherwise by
// the system's certificate authorities and the host name. A new connection per
// exchange; thread-safe.

#include <cstdint>
#include <memory>
#include <string>

#include "TolvanCore/client/HttpTransport.h"

namespace tolvan {

class PinningDelegate;

struct TcpEndpoint {
    bool tls = false;  // https
    std::string host;  // a name or an address; an IPv6 literal with or without brackets
    std::uint16_t port = 0;
};

class TcpTransport final : public HttpTransport {
public:
    // A pinning delegate needs tls (std::invalid_argument otherwise): a pin
    // that plain http silently skipped would trust anyone.
    explicit TcpTransport(TcpEndpoint endpoint, std::shared_ptr<PinningDelegate> pinning = nullptr,
                          std::size_t maxAnswerBytes = kDefaultMaxAnswerBytes);
    ~TcpTransport() override;

    HttpResponse perform(const HttpRequest& request) override;

    const std::shared_ptr<PinningDelegate>& pinning() const { return pinning_; }

private:
    struct TlsContext;
    int connect(const HttpRequest& request) const;

    TcpEndpoint endpoint_;
    std::shared_ptr<PinningDelegate> pinning_;
    std::size_t maxAnswerBytes_;
    std::unique_ptr<TlsContext> tls_;
};

}  // namespace tolvan
