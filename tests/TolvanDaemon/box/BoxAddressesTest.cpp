#include "TolvanDaemon/box/BoxAddresses.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

#include <deque>
#include <unordered_set>

#include <gtest/gtest.h>

namespace tolvan {
namespace {

using Address = BoxAddresses::Address;

struct Interface {
    const char* ipv4;  // nullptr: no address; "v6": an IPv6 address
    unsigned flags = IFF_UP;
};

// An interface list laid out the way getifaddrs hands it over.
class InterfaceList {
public:
    explicit InterfaceList(std::initializer_list<Interface> interfaces) {
        for (const Interface& i : interfaces) {
            ifaddrs& entry = entries_.emplace_back();
            entry.ifa_flags = i.flags;
            if (i.ipv4 != nullptr && std::string_view(i.ipv4) == "v6") {
                sockaddr_in6& a = v6_.emplace_back();
                a.sin6_family = AF_INET6;
                inet_pton(AF_INET6, "fd7a:115c:a1e0::1", &a.sin6_addr);
                entry.ifa_addr = reinterpret_cast<sockaddr*>(&a);
            } else if (i.ipv4 != nullptr) {
                sockaddr_in& a = v4_.emplace_back();
                a.sin_family = AF_INET;
                inet_pton(AF_INET, i.ipv4, &a.sin_addr);
                entry.ifa_addr = reinterpret_cast<sockaddr*>(&a);
            }
        }
        for (std::size_t i = 0; i + 1 < entries_.size(); ++i) entries_[i].ifa_next = &entries_[i + 1];
    }
    const ifaddrs* head() const { return entries_.empty() ? nullptr : &entries_.front(); }

private:
    std::deque<ifaddrs> entries_;
    std::deque<sockaddr_in> v4_;
    std::deque<sockaddr_in6> v6_;
};

TEST(BoxAddresses, OffersTailscaleThenLocalNetworks) {
    constexpr unsigned kDown = 0;
    constexpr unsigned kLoopback = IFF_UP | IFF_LOOPBACK;
    const struct Case {
        const char* name;
        InterfaceList interfaces;
        const char* hostName;
        std::vector<Address> expected;
    } cases[] = {
        {"tailscale first",
         InterfaceList{{"192.168.1.20"}, {"100.101.102.103"}},
         "studio",
         {{"100.101.102.103", DeviceVia::Tailscale}, {"192.168.1.20", DeviceVia::Lan}}},
        {"groups keep interface order",
         InterfaceList{{"10.0.0.2"}, {"100.64.0.1"}, {"172.16.5.4"}, {"100.127.255.254"}},
         "studio",
         {{"100.64.0.1", DeviceVia::Tailscale},
          {"100.127.255.254", DeviceVia::Tailscale},
          {"10.0.0.2", DeviceVia::Lan},
          {"172.16.5.4", DeviceVia::Lan}}},
        {"public, link-local and CGNAT outside tailscale dropped",
         InterfaceList{{"203.0.113.5"}, {"169.254.10.10"}, {"100.128.0.1"}, {"172.32.0.1"}, {"192.168.0.9"}},
         "studio",
         {{"192.168.0.9", DeviceVia::Lan}}},
        {"the same address twice", InterfaceList{{"10.1.2.3"}, {"10.1.2.3"}}, "studio", {{"10.1.2.3", DeviceVia::Lan}}},
        {"down, loopback, no address and IPv6 skipped",
         InterfaceList{{"10.0.0.7", kDown},
                       {"127.0.0.1", kLoopback},
                       {"10.0.0.8", kLoopback},
                       {nullptr},
                       {"v6"},
                       {"192.168.7.7"}},
         "studio",
         {{"192.168.7.7", DeviceVia::Lan}}},
        {"only loopback: the host name",
         InterfaceList{{"127.0.0.1", kLoopback}},
         "studio",
         {{"studio.local", DeviceVia::Lan}}},
        {"host name already local", InterfaceList{}, "studio.local", {{"studio.local", DeviceVia::Lan}}},
        {"only public addresses", InterfaceList{{"8.8.8.8"}}, "box", {{"box.local", DeviceVia::Lan}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(BoxAddresses::listed(c.interfaces.head(), c.hostName), c.expected);
    }
}

TEST(BoxAddresses, ReadsTheSystemList) {
    const std::vector<Address> all = BoxAddresses::all();
    ASSERT_FALSE(all.empty());
    for (const Address& a : all) EXPECT_TRUE(a.via == DeviceVia::Tailscale || a.via == DeviceVia::Lan) << a.host;
}

TEST(BoxAddresses, AddressesAreKeyedByHostAndKind) {
    const std::unordered_set<Address> set{
        {"10.0.0.1", DeviceVia::Lan}, {"10.0.0.1", DeviceVia::Tailscale}, {"10.0.0.1", DeviceVia::Lan}};
    EXPECT_EQ(set.size(), 2u);
}

TEST(BoxAddresses, SetupOffersAtMostFourURLs) {
    const struct Case {
        const char* name;
        std::vector<std::string> hosts;
        int port;
        std::optional<std::string> pin;
        std::optional<std::string> url;  // none: no setup
        std::vector<std::string> alternates;
    } cases[] = {
        {"five hosts with a pin",
         {"100.64.0.1", "10.0.0.2", "10.0.0.3", "10.0.0.4", "10.0.0.5"},
         6868,
         std::string(64, 'a'),
         "https://100.64.0.1:6868",
         {"https://10.0.0.2:6868", "https://10.0.0.3:6868", "https://10.0.0.4:6868"}},
        {"no pin: plain http", {"studio.local"}, 7000, std::nullopt, "http://studio.local:7000", {}},
        {"ipv6 bracketed", {"fe80::1"}, 6868, std::nullopt, "http://[fe80::1]:6868", {}},
        {"brackets not doubled", {"[fe80::1]"}, 6868, std::nullopt, "http://[fe80::1]:6868", {}},
        {"hosts that form no URL are skipped",
         {"", "a b", "evil/path", "user@host", "10.0.0.9"},
         6868,
         std::nullopt,
         "http://10.0.0.9:6868",
         {}},
        {"no hosts", {}, 6868, std::nullopt, std::nullopt, {}},
        {"only bad hosts", {"a b"}, 6868, std::nullopt, std::nullopt, {}},
        {"port out of range", {"10.0.0.9"}, 70000, std::nullopt, std::nullopt, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<BoxSetup> setup = BoxAddresses::setup("ABCD2345", c.hosts, c.port, c.pin, "studio");
        ASSERT_EQ(setup.has_value(), c.url.has_value());
        if (!setup) continue;
        EXPECT_EQ(setup->url, *c.url);
        EXPECT_EQ(setup->alternates, c.alternates);
        EXPECT_EQ(setup->pin, c.pin);
        EXPECT_EQ(setup->code, "ABCD2345");
        EXPECT_EQ(setup->boxName, "studio");
    }
}

}  // namespace
}  // namespace tolvan
