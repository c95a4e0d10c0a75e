/*
 * Turns a request into HTTP/1.1 bytes and reads the answer back over a channel the caller has
 * already connected. The request is checked and encoded in full before the first write, so a
 * rejected one sends nothing. Reading passes each chunk to an HttpAnswerReader, which decides when
 * the answer is whole; the loop here only handles the end of the stream and progress reports.
 */
#include "TolvanCore/client/HttpWire.h"

#include <arpa/inet.h>

#include <algorithm>
#include <array>
#include <cctype>

#include "TolvanCore/client/HttpAnswerReader.h"
#include "TolvanCore/client/SocketChannel.h"

namespace tolvan {
namespace {

bool isTokenChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) != 0 ||
           std::string_view("!#$%&'*+-.^_`|~").find(c) != std::string_view::npos;
}

bool isToken(std::string_view text) { return !text.empty() && std::all_of(text.begin(), text.end(), isTokenChar); }

// Either kind would break the request line, whose parts are separated by spaces and which ends at
// CR LF. Bytes from 0x80 up pass.
bool hasControlOrSpace(std::string_view text) {
    return std::any_of(text.begin(), text.end(), [](char c) {
        const auto u = static_cast<unsigned char>(c);
        return u <= 0x20 || u == 0x7f;
    });
}

// Tab is the one control character let through; CR and LF are refused because they would end the
// field early.
bool isFieldValue(std::string_view text) {
    return std::none_of(text.begin(), text.end(), [](char c) {
        const auto u = static_cast<unsigned char>(c);
        return (u < 0x20 && c != '\t') || u == 0x7f;
    });
}

bool sameName(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
    });
}

// Fields the transport writes itself; the body always goes with its length,
// so a caller's Transfer-Encoding would contradict it.
bool isTransportField(std::string_view name) {
    return sameName(name, "Host") || sameName(name, "Connection") || sameName(name, "Content-Length") ||
           sameName(name, "Transfer-Encoding");
}

}  // namespace

std::string encodeHttpRequest(const HttpRequest& request, std::string_view hostHeader) {
    if (!isToken(request.method)) throw TransportError("invalid request: bad method");
    if (request.target.empty() || request.target.front() != '/' || hasControlOrSpace(request.target))
        throw TransportError("invalid request: bad path " + request.target);
    std::string out;
    out.reserve(256 + request.body.size());
    out += request.method + " " + request.target + " HTTP/1.1\r\n";
    out += "Host: ";
    out += hostHeader;
    out += "\r\nConnection: close\r\n";
    for (const auto& [name, value] : request.headers) {
        // Runs before the skip below, so even a field that will be dropped must be well formed.
        // The message repeats the name only if it is a valid token.
        if (!isToken(name) || !isFieldValue(value))
            throw TransportError("invalid request: bad header field " + (isToken(name) ? name : std::string()));
        if (isTransportField(name)) continue;
        out += name + ": " + value + "\r\n";
    }
    out += "Content-Length: " + std::to_string(request.body.size()) + "\r\n\r\n";
    out += request.body;
    return out;
}

HttpResponse exchangeHttp(SocketChannel& channel, const HttpRequest& request, std::string_view hostHeader,
                          std::size_t maxAnswerBytes) {
    channel.writeAll(encodeHttpRequest(request, hostHeader));
    return readHttpAnswer(channel, maxAnswerBytes);
}

HttpResponse readHttpAnswer(SocketChannel& channel, std::size_t maxAnswerBytes,
                            const std::function<void(std::size_t)>& received) {
    HttpAnswerReader reader(maxAnswerBytes);
    std::array<char, 16 * 1024> chunk{};
    for (;;) {
        const std::size_t got = channel.readSome(chunk.data(), chunk.size());
        // A read of zero bytes is the end of the stream: endOfStream either completes the answer
        // or throws, so take() below always has a whole one.
        if (got == 0) {
            reader.endOfStream();
            break;
        }
        // Feeding comes first, so the chunk that completes the answer is not reported to
        // `received`.
        if (reader.feed(std::string_view(chunk.data(), got))) break;
        if (received) received(got);
    }
    return reader.take();
}

bool isIPv6Literal(const std::string& host) {
    // inet_pton writes the parsed address here, and an IPv6 one fills all 16 bytes.
    unsigned char buffer[16];
    return ::inet_pton(AF_INET6, host.c_str(), buffer) == 1;
}

bool isIpLiteral(const std::string& host) {
    unsigned char buffer[16];
    return ::inet_pton(AF_INET, host.c_str(), buffer) == 1 || isIPv6Literal(host);
}

}  // namespace tolvan
