#pragma once
// Where a peer reaches the box from. Written on the wire as its raw text; a
// reader maps a text it does not know to Internet. classifyAddress never
// yields Relay: that member exists so a value carrying it still reads.

#include <array>
#include <optional>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace tolvan {

enum class DeviceVia { Tailscale, Lan, Loopback, Internet, Relay };

inline constexpr std::array<DeviceVia, 5> kAllDeviceVias = {DeviceVia::Tailscale, DeviceVia::Lan, DeviceVia::Loopback,
                                                            DeviceVia::Internet, DeviceVia::Relay};

// "tailscale", "lan", "loopback", "internet", "relay".
std::string_view rawText(DeviceVia via);
std::optional<DeviceVia> deviceViaFromRaw(std::string_view text);
// "Tailscale", "Local network", "This machine", "Internet", "Relay".
std::string_view label(DeviceVia via);

// The place of a plain address text (IPv4, IPv6 or IPv4-mapped IPv6, no
// port). Pure; never fails: anything unrecognised is Internet.
DeviceVia classifyAddress(std::string_view address);

void to_json(nlohmann::json& j, DeviceVia v);
void from_json(const nlohmann::json& j, DeviceVia& v);

}  // namespace tolvan
