/*
 * Sorts a peer's address text into a DeviceVia and converts that value to and from text.
 * classifyAddress tries loopback, then IPv4 ranges, then IPv6 prefixes, and the first match
 * decides.
 */
#include "TolvanCore/devices/DeviceVia.h"

#include <string>
#include <vector>

#include "TolvanCore/devices/HostAddress.h"
#include "TolvanCore/json/RecordCoding.h"
#include "TolvanCore/text/AsciiCase.h"

namespace tolvan {
namespace {

constexpr EnumName<DeviceVia> kViaRawNames[] = {
    {DeviceVia::Tailscale, "tailscale"}, {DeviceVia::Lan, "lan"},     {DeviceVia::Loopback, "loopback"},
    {DeviceVia::Internet, "internet"},   {DeviceVia::Relay, "relay"},
};

constexpr EnumName<DeviceVia> kViaLabels[] = {
    {DeviceVia::Tailscale, "Tailscale"}, {DeviceVia::Lan, "Local network"}, {DeviceVia::Loopback, "This machine"},
    {DeviceVia::Internet, "Internet"},   {DeviceVia::Relay, "Relay"},
};

// Decimal 0...255 with leading zeros allowed; -1 when the piece is not one.
int octet(std::string_view piece) {
    if (piece.empty()) return -1;
    int value = 0;
    for (const char c : piece) {
        if (c < '0' || c > '9') return -1;
        value = value * 10 + (c - '0');
        // Checked after each digit, so a long run of digits ends here before value can overflow.
        if (value > 255) return -1;
    }
    return value;
}

}  // namespace

std::string_view rawText(DeviceVia via) { return enumToName(via, kViaRawNames); }
std::optional<DeviceVia> deviceViaFromRaw(std::string_view text) { return enumFromName(text, kViaRawNames); }
std::string_view label(DeviceVia via) { return enumToName(via, kViaLabels); }

DeviceVia classifyAddress(std::string_view address) {
    const std::string s = lowerAscii(address);
    if (isLoopbackHost(s)) return DeviceVia::Loopback;
    const std::string_view sv = s;
    // Must precede the prefix loop at the end, where "fd" would make this address Lan.
    if (sv.starts_with("fd7a:115c:a1e0:")) return DeviceVia::Tailscale;

    std::string_view v = sv.starts_with("::ffff:") ? sv.substr(7) : sv;
    // Pieces that do not read as numbers are skipped, so only four readable
    // pieces make an IPv4 address.
    std::vector<int> numbers;
    while (!v.empty()) {
        const auto dot = v.find('.');
        const std::string_view piece = v.substr(0, dot);
        if (!piece.empty()) {
            const int n = octet(piece);
            if (n >= 0) numbers.push_back(n);
        }
        if (dot == std::string_view::npos) break;
        v.remove_prefix(dot + 1);
    }
    if (numbers.size() == 4) {
        const int a = numbers[0];
        const int b = numbers[1];
        if (a == 10) return DeviceVia::Lan;
        if (a == 100 && b >= 64 && b <= 127) return DeviceVia::Tailscale;
        if (a == 169 && b == 254) return DeviceVia::Lan;
        if (a == 172 && b >= 16 && b <= 31) return DeviceVia::Lan;
        if (a == 192 && b == 168) return DeviceVia::Lan;
        return DeviceVia::Internet;
    }
    // "fc" and "fd" cover the unique local range fc00::/7; "fe8" to "feb" cover link-local
    // fe80::/10, whose ten fixed bits leave the third hex digit between 8 and b.
    for (const std::string_view prefix : {"fc", "fd", "fe8", "fe9", "fea", "feb"})
        if (sv.starts_with(prefix)) return DeviceVia::Lan;
    return DeviceVia::Internet;
}

void to_json(nlohmann::json& j, DeviceVia v) { encodeEnum(j, v, kViaRawNames); }
void from_json(const nlohmann::json& j, DeviceVia& v) { decodeTolerantEnum(j, v, kViaRawNames, DeviceVia::Internet); }

}  // namespace tolvan
