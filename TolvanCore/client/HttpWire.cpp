#include "TolvanCore/client/HttpWire.h"

#include <boost/asio/buffer.hpp>
#include <boost/beast/http/error.hpp>
#include <boost/beast/http/parser.hpp>
#include <boost/beast/http/string_body.hpp>

#include <algorithm>
#include <array>
#include <cctype>
#include <optional>

#include "TolvanCore/client/SocketChannel.h"

namespace tolvan {
namespace {

namespace http = boost::beast::http;

constexpr std::size_t kMaxHeaderBytes = 64 * 1024;

bool isTokenChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) != 0 ||
           std::string_view("!#$%&'*+-.^_`|~").find(c) != std::string_view::npos;
}

bool isToken(std::string_view text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), isTokenChar);
}

bool hasControlOrSpace(std::string_view text) {
    return std::any_of(text.begin(), text.end(), [](char c) {
        const auto u = static_cast<unsigned char>(c);
        return u <= 0x20 || u == 0x7f;
    });
}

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

using Parser = http::response_parser<http::string_body>;

void prepare(Parser& parser, std::size_t maxAnswerBytes) {
    parser.eager(true);
    parser.header_limit(kMaxHeaderBytes);
    parser.body_limit(static_cast<std::uint64_t>(maxAnswerBytes));
}

[[noreturn]] void throwParseError(const boost::system::error_code& error) {
    if (error == http::error::body_limit || error == http::error::header_limit)
        throw TransportError("the answer is too long");
    throw TransportError("unreadable answer: " + error.message());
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

    std::optional<Parser> parser;
    parser.emplace();
    prepare(*parser, maxAnswerBytes);
    std::string pending;  // bytes read but not yet taken by the parser
    std::array<char, 16 * 1024> chunk{};
    bool gotAnything = false;
    for (;;) {
        bool needMore = pending.empty();
        if (!pending.empty()) {
            boost::system::error_code error;
            const std::size_t used = parser->put(boost::asio::buffer(pending), error);
            pending.erase(0, used);
            if (error == http::error::need_more) {
                needMore = true;
            } else if (error) {
                throwParseError(error);
            }
            if (parser->is_done()) {
                const int status = static_cast<int>(parser->get().result_int());
                if (status >= 200 || status == 101) break;
                // An informational answer precedes the real one on the same connection.
                parser.emplace();
                prepare(*parser, maxAnswerBytes);
                continue;
            }
            if (!needMore && used > 0 && !pending.empty()) continue;
        }
        const std::size_t got = channel.readSome(chunk.data(), chunk.size());
        if (got == 0) {
            if (!gotAnything) throw TransportError("the connection was lost before the box answered");
            boost::system::error_code error;
            parser->put_eof(error);
            if (error) throw TransportError("the connection was lost before the answer was complete");
            if (parser->is_done()) break;
            throw TransportError("the connection was lost before the answer was complete");
        }
        gotAnything = true;
        pending.append(chunk.data(), got);
    }

    http::response<http::string_body> message = parser->release();
    HttpResponse response;
    response.status = static_cast<int>(message.result_int());
    for (const auto& field : message)
        response.headers.emplace_back(std::string(field.name_string()), std::string(field.value()));
    response.body = std::move(message.body());
    return response;
}

}  // namespace tolvan
