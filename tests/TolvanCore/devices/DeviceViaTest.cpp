/*
 * Pins where classifyAddress() draws the borders between Loopback, Tailscale, Lan and Internet,
 * with Internet as the answer for text that fits none of the others, incomplete or empty addresses
 * included.
 */
#include "TolvanCore/devices/DeviceVia.h"

#include <gtest/gtest.h>

namespace tolvan {
namespace {

TEST(DeviceViaClassify, PlacesAddresses) {
    const struct {
        const char* address;
        DeviceVia via;
    } cases[] = {
        {"127.0.0.1", DeviceVia::Loopback},
        {"localhost", DeviceVia::Loopback},
        {"::1", DeviceVia::Loopback},
        {"::ffff:127.0.0.1", DeviceVia::Loopback},
        {"[::1]", DeviceVia::Loopback},
        {"FD7A:115C:A1E0::1", DeviceVia::Tailscale},  // the Tailscale range wins over "fd"
        {"100.64.0.0", DeviceVia::Tailscale},
        {"100.127.255.255", DeviceVia::Tailscale},
        {"100.63.255.255", DeviceVia::Internet},
        {"100.128.0.0", DeviceVia::Internet},
        {"172.16.0.1", DeviceVia::Lan},
        {"172.31.255.255", DeviceVia::Lan},
        {"172.15.0.1", DeviceVia::Internet},
        {"172.32.0.1", DeviceVia::Internet},
        {"169.254.10.1", DeviceVia::Lan},
        {"192.168.1.20", DeviceVia::Lan},
        {"192.169.0.1", DeviceVia::Internet},
        {"10.0.0.1", DeviceVia::Lan},
        {"010.000.000.001", DeviceVia::Lan},  // leading zeros allowed
        {"::ffff:10.1.2.3", DeviceVia::Lan},
        {"::ffff:100.100.1.1", DeviceVia::Tailscale},
        {"0.0.0.0", DeviceVia::Internet},
        {"8.8.8.8", DeviceVia::Internet},
        {"fe80::1", DeviceVia::Lan},
        {"fe80::1%en0", DeviceVia::Lan},
        {"feb0::1", DeviceVia::Lan},
        {"fec0::1", DeviceVia::Internet},
        {"fd00::1", DeviceVia::Lan},
        {"fc00::1", DeviceVia::Lan},
        {"10.0.0", DeviceVia::Internet},
        {"", DeviceVia::Internet},
        {"[fd00::1]", DeviceVia::Internet},  // only the loopback test removes brackets
        {"2001:db8::1", DeviceVia::Internet},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address);
        EXPECT_EQ(classifyAddress(c.address), c.via);
    }
}

}  // namespace
}  // namespace tolvan
