#pragma once
// One end of a connection as the request context reports it: an IP address
// with its port, or a unix-domain socket (whose peer usually has no path).

#include <cstdint>
#include <string>

namespace tolvan {

struct SocketAddress {
    enum class Family { Ip, Unix };

    Family family = Family::Ip;
    std::string ip;          // Ip: "127.0.0.1", "::1" (IPv4-mapped IPv6 is given as IPv4)
    std::uint16_t port = 0;  // Ip only
    std::string path;        // Unix: the bound path, empty for an unnamed peer

    bool isUnix() const { return family == Family::Unix; }
    bool operator==(const SocketAddress&) const = default;
};

}  // namespace tolvan
