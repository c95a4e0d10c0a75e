#pragma once
// The HTTP/1.1 side of an exchange over a connected channel: the request
// written with "Connection: close" and a Content-Length, the answer read by
// its length, in chunks or to the end of the stream. Shared by the TCP and
// unix socket transports.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "TolvanCore/client/HttpTransport.h"

namespace tolvan {

class SocketChannel;

// The request's bytes; throws TransportError for a method, target or header
// field that would break the request line or smuggle another field.
std::string encodeHttpRequest(const HttpRequest& request, std::string_view hostHeader);

// Writes the request and reads one whole answer (informational 1xx answers
// are skipped); an answer body over `maxAnswerBytes` is refused.
HttpResponse exchangeHttp(SocketChannel& channel, const HttpRequest& request, std::string_view hostHeader,
                          std::size_t maxAnswerBytes);

// Reads one whole answer after the request was written, as exchangeHttp
// does; `received` (when set) hears the size of every read that brought
// bytes before the answer is whole, and may throw to end the read.
HttpResponse readHttpAnswer(SocketChannel& channel, std::size_t maxAnswerBytes,
                            const std::function<void(std::size_t)>& received = {});

// Whether a host is an IPv4 or IPv6 address rather than a name (without
// brackets), and whether it is an IPv6 one.
bool isIpLiteral(const std::string& host);
bool isIPv6Literal(const std::string& host);

}  // namespace tolvan
