/*
 * Gives each DeviceKind its wire text and its display text through two tables, with only the raw
 * names read back.
 */
#include "TolvanCore/devices/DeviceKind.h"

#include "TolvanCore/json/RecordCoding.h"

namespace tolvan {
namespace {

// These texts are the wire format: after a rename, values written with the old text would read as
// Other. A new member needs a row in both tables.
constexpr EnumName<DeviceKind> kRawNames[] = {
    {DeviceKind::Ipad, "ipad"},   {DeviceKind::Iphone, "iphone"}, {DeviceKind::Mac, "mac"},
    {DeviceKind::Linux, "linux"}, {DeviceKind::Other, "other"},
};

constexpr EnumName<DeviceKind> kLabels[] = {
    {DeviceKind::Ipad, "iPad"},   {DeviceKind::Iphone, "iPhone"}, {DeviceKind::Mac, "Mac"},
    {DeviceKind::Linux, "Linux"}, {DeviceKind::Other, "Device"},
};

}  // namespace

std::string_view rawText(DeviceKind kind) { return enumToName(kind, kRawNames); }
std::optional<DeviceKind> deviceKindFromRaw(std::string_view text) { return enumFromName(text, kRawNames); }
std::string_view label(DeviceKind kind) { return enumToName(kind, kLabels); }

void to_json(nlohmann::json& j, DeviceKind v) { encodeEnum(j, v, kRawNames); }
void from_json(const nlohmann::json& j, DeviceKind& v) { decodeTolerantEnum(j, v, kRawNames, DeviceKind::Other); }

}  // namespace tolvan
