#pragma once
// HTTP/1.1 to a running box over one of its unix sockets (the admin or the
// agent socket): a new connection to the socket for each exchange, "Host:
// localhost", "Connection: close". Thread-safe.

#include <cstddef>
#include <string>

#include "TolvanCore/client/HttpTransport.h"

namespace tolvan {

class UnixSocketTransport final : public HttpTransport {
public:
    // The longest socket path the system takes, without its terminating NUL.
    static const std::size_t kMaxPathBytes;

    explicit UnixSocketTransport(std::string socketPath, std::size_t maxAnswerBytes = kDefaultMaxAnswerBytes);

    // Besides the failures of every transport: "socket path too long: <path>",
    // "no box at <path>: <system error>" when nothing listens there, and
    // "the box at <path> does not take connections: <system error>" when the
    // connect times out.
    HttpResponse perform(const HttpRequest& request) override;

    const std::string& socketPath() const { return socketPath_; }

private:
    int connect(const HttpRequest& request) const;

    std::string socketPath_;
    std::size_t maxAnswerBytes_;
};

}  // namespace tolvan
