#pragma once
// One published port of a compose service. Plain value.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace tolvan {

struct ComposePort {
    std::optional<std::string> host;  // none: every address
    std::int64_t published = 0;       // on the host
    std::int64_t target = 0;          // in the container
    std::string proto = "tcp";

    // Host texts that mean this machine.
    static constexpr std::string_view kLocalHosts[] = {"localhost", "127.0.0.1", "::1", "0.0.0.0", "::", ""};

    // "8080→80", with "/" and the protocol unless it is exactly "tcp".
    std::string label() const;
    // Whether this port publishes the given host and port: a local host name
    // matches a port bound to no particular or a local address; any other
    // host only a port bound to exactly that host.
    bool matches(std::string_view host, std::int64_t port) const;

    bool operator==(const ComposePort&) const = default;
};

void to_json(nlohmann::json& j, const ComposePort& v);
void from_json(const nlohmann::json& j, ComposePort& v);

}  // namespace tolvan
