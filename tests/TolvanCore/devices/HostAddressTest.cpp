/*
 * Checks two text helpers for host addresses, each with a table of inputs and expected results.
 * One decides whether a host means the local machine, the other turns an IPv4-mapped IPv6 address
 * back into dotted IPv4 text.
 */
#include "TolvanCore/devices/HostAddress.h"

#include <string>

#include <gtest/gtest.h>

namespace tolvan {
namespace {

TEST(HostAddress, LoopbackHostsOnly) {
    const struct {
        std::string host;
        bool loopback;
    } cases[] = {
        {"localhost", true},
        {"LocalHost", true},
        {"127.0.0.1", true},
        {"127.255.0.9", true},
        {"::1", true},
        {"[::1]", true},
        {"::ffff:127.0.0.1", true},
        {"[::FFFF:127.0.0.2]", true},
        {"[localhost]", true},  // brackets go before the name test
        {"0.0.0.0", false},
        {"::", false},
        {"10.0.0.1", false},
        {"::ffff:10.0.0.1", false},
        {"localhost.localdomain", false},
        {"127.1", false},  // not four parts
        {"fe80::1%lo0", false},
        {"", false},
        {"localhost:8080", false},  // callers strip the port
        {"[::1", false},
        {"0:0:0:0:0:0:0:1", true},
        {"::2", false},
        {std::string("127.0.0.1\0evil", 14), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.host);
        EXPECT_EQ(isLoopbackHost(c.host), c.loopback);
    }
}

// The prefix matches in either letter case, but it comes off only when a whole dotted address
// follows. ::ffff:1.2.3 has three parts, so it comes back unchanged, as does text that was never
// mapped.
TEST(HostAddress, UnmapsIPv4MappedAddresses) {
    const struct {
        const char* address;
        const char* shown;
    } cases[] = {
        {"::ffff:192.168.1.20", "192.168.1.20"},
        {"::FFFF:10.0.0.1", "10.0.0.1"},
        {"::ffff:7f00:1", "::ffff:7f00:1"},  // hexadecimal form stays
        {"fe80::1", "fe80::1"},
        {"192.168.1.20", "192.168.1.20"},
        {"::ffff:", "::ffff:"},
        {"::ffff:1.2.3", "::ffff:1.2.3"},
        {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address);
        EXPECT_EQ(unmapIPv4(c.address), c.shown);
    }
}

}  // namespace
}  // namespace tolvan
