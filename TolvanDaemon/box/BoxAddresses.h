#pragma once
// The IPv4 addresses at which another device on the user's networks can reach
// this computer (Tailscale first, then local networks), and the setup a
// pairing link carries for a list of hosts. Stateless: every call reads the
// interfaces afresh. Any thread.

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "TolvanCore/devices/BoxSetup.h"
#include "TolvanCore/devices/DeviceVia.h"

struct ifaddrs;

namespace tolvan {

struct BoxAddresses {
    BoxAddresses() = delete;

    struct Address {
        std::string host;  // dotted-decimal IPv4, or the host name fallback
        DeviceVia via = DeviceVia::Lan;
        bool operator==(const Address&) const = default;
    };

    // The system's host name; empty when it cannot be read.
    static std::string hostName();

    // Never empty: without a reachable address, the host name with ".local".
    static std::vector<Address> all();
    // The same over a given interface list and host name; `all` passes the
    // system's.
    static std::vector<Address> listed(const ifaddrs* interfaces, std::string_view hostName);

    // A setup whose url is the first host that forms a URL ("https" with a
    // pin, else "http") and whose alternates are up to 3 more; nothing when no
    // host forms one.
    static std::optional<BoxSetup> setup(std::string_view code, const std::vector<std::string>& hosts, int port,
                                         std::optional<std::string> pin, std::optional<std::string> boxName);
};

}  // namespace tolvan

template <>
struct std::hash<tolvan::BoxAddresses::Address> {
    std::size_t operator()(const tolvan::BoxAddresses::Address& a) const noexcept;
};
