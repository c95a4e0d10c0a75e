#pragma once
// The one blocking HTTP/1.1 exchange beneath the remote client, and the
// messages it carries. An implementation opens its own connection for each
// exchange, so one transport may serve several threads at once.

#include <chrono>
#include <cstddef>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tolvan {

using HttpHeaders = std::vector<std::pair<std::string, std::string>>;

struct HttpRequest {
    std::string method = "GET";
    std::string target = "/";  // path and query, already percent-encoded, starting with "/"
    HttpHeaders headers;       // Host, Connection and Content-Length are the transport's own
    std::string body;          // sent whole, with a Content-Length field (0 when empty)
    // The longest the transport waits for the box at any one step (connect,
    // handshake, each write, each read); a long poll raises it.
    std::chrono::milliseconds timeout{60'000};
};

struct HttpResponse {
    int status = 0;
    HttpHeaders headers;  // in the order the box sent them
    std::string body;     // de-chunked

    // The first field of that name, matched without regard to case.
    std::optional<std::string> header(std::string_view name) const;
};

// A failed exchange: no answer came. what() is the text the caller shows
// after "cannot reach <host>: ".
class TransportError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class HttpTransport {
public:
    // Answers larger than this are refused unless a transport is given its own cap.
    static constexpr std::size_t kDefaultMaxAnswerBytes = 64u * 1024 * 1024;

    virtual ~HttpTransport() = default;
    // One exchange: any status the box answers is returned; throws
    // TransportError when no whole answer arrives.
    virtual HttpResponse perform(const HttpRequest& request) = 0;
};

}  // namespace tolvan
