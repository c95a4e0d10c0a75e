/*
 * Converts a paired device and the device list to and from JSON, one shared field table per type,
 * and derives a device's place from its last address.
 */
#include "TolvanCore/devices/PairedDevice.h"

#include "TolvanCore/json/RecordCoding.h"

namespace tolvan {
namespace {

constexpr auto kDeviceFields = [](auto& v, auto& field) {
    field("id", v.id);
    field("name", v.name);
    field("kind", v.kind);
    field("pairedAt", v.pairedAt);
    field("lastSeen", v.lastSeen);
    field("lastAddress", v.lastAddress);
    field("online", v.online);
};

constexpr auto kListFields = [](auto& v, auto& field) { field("devices", v.devices); };

}  // namespace

std::optional<DeviceVia> PairedDevice::via() const {
    // Worked out on each call and not stored, so it is absent from the JSON and cannot disagree
    // with lastAddress.
    if (!lastAddress) return std::nullopt;
    return classifyAddress(*lastAddress);
}

void to_json(nlohmann::json& j, const PairedDevice& v) { encodeRecord(j, v, kDeviceFields); }
void from_json(const nlohmann::json& j, PairedDevice& v) { decodeRecord(j, v, kDeviceFields, "PairedDevice"); }
void to_json(nlohmann::json& j, const DeviceList& v) { encodeRecord(j, v, kListFields); }
void from_json(const nlohmann::json& j, DeviceList& v) { decodeRecord(j, v, kListFields, "DeviceList"); }

}  // namespace tolvan
