#pragma once
// One paired device as the box reports it, and the administrator's list of
// them. Plain values; identified by `id`.

#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "TolvanCore/devices/DeviceKind.h"
#include "TolvanCore/devices/DeviceVia.h"
#include "TolvanCore/json/Timestamp.h"

namespace tolvan {

struct PairedDevice {
    std::string id;
    std::string name;
    DeviceKind kind = DeviceKind::Other;
    Timestamp pairedAt;
    std::optional<Timestamp> lastSeen;
    std::optional<std::string> lastAddress;  // plain IP address text
    bool online = false;

    // The place of lastAddress; nothing when the device has none.
    std::optional<DeviceVia> via() const;

    bool operator==(const PairedDevice&) const = default;
};

struct DeviceList {
    std::vector<PairedDevice> devices;
    bool operator==(const DeviceList&) const = default;
};

void to_json(nlohmann::json& j, const PairedDevice& v);
void from_json(const nlohmann::json& j, PairedDevice& v);
void to_json(nlohmann::json& j, const DeviceList& v);
void from_json(const nlohmann::json& j, DeviceList& v);

}  // namespace tolvan
