#pragma once
// What kind of device paired with a box. Written on the wire as its raw text;
// a reader maps a text it does not know to Other, so newer peers never break
// older ones.

#include <array>
#include <optional>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace tolvan {

enum class DeviceKind { Ipad, Iphone, Mac, Linux, Other };

// Every member, in declaration order.
inline constexpr std::array<DeviceKind, 5> kAllDeviceKinds = {DeviceKind::Ipad, DeviceKind::Iphone, DeviceKind::Mac,
                                                              DeviceKind::Linux, DeviceKind::Other};

// "ipad", "iphone", "mac", "linux", "other".
std::string_view rawText(DeviceKind kind);
// The member whose raw text matches exactly; nothing otherwise.
std::optional<DeviceKind> deviceKindFromRaw(std::string_view text);
// The display text: "iPad", "iPhone", "Mac", "Linux", "Device".
std::string_view label(DeviceKind kind);

void to_json(nlohmann::json& j, DeviceKind v);
void from_json(const nlohmann::json& j, DeviceKind& v);

}  // namespace tolvan
