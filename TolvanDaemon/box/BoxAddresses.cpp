/*
 * Gathers the box's reachable IPv4 addresses and turns hosts into the URLs of a pairing setup. The
 * system's interface list and host name pass through one filter that takes both as arguments, so
 * the filtering itself makes no system call. Building a setup is a separate step: it takes hosts
 * as plain strings, checks each by parsing the URL made from it, and keeps the caller's order, so
 * the first usable host becomes the main URL.
 */
#include "TolvanDaemon/box/BoxAddresses.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>
#include <cstring>
#include <memory>

#include "TolvanCore/text/Uri.h"

namespace tolvan {
namespace {

std::string dottedDecimal(const sockaddr_in& address) {
    const std::uint32_t value = ntohl(address.sin_addr.s_addr);
    return std::to_string(value >> 24) + "." + std::to_string((value >> 16) & 0xff) + "." +
           std::to_string((value >> 8) & 0xff) + "." + std::to_string(value & 0xff);
}

std::string localName(std::string_view hostName) {
    std::string name(hostName);
    if (!name.ends_with(".local")) name += ".local";
    return name;
}

// The URL text for one host, or nothing when the host cannot stand in a URL's
// authority as it is (a "/", "@", space and the like would change its meaning).
std::optional<std::string> hostUrl(std::string_view scheme, std::string_view host, int port) {
    if (host.empty() || port < 0 || port > 65535) return std::nullopt;
    // A bare IPv6 host needs brackets, or its colons would run into the port's: "fe80::1" with
    // port 80 gives "[fe80::1]:80".
    const bool bracket = host.find(':') != std::string_view::npos && !host.starts_with('[');
    std::string text = std::string(scheme) + "://";
    text += bracket ? "[" + std::string(host) + "]" : std::string(host);
    text += ":" + std::to_string(port);
    const std::optional<Uri> uri = Uri::parse(text);
    // Parsing the finished text shows what a host would smuggle in: "a/b" yields a path and "u@h"
    // yields user info, so both are refused.
    if (!uri || !uri->hasAuthority || uri->host.empty() || uri->userInfo || uri->port != port || !uri->path.empty() ||
        uri->query || uri->fragment)
        return std::nullopt;
    const std::string_view written =
        host.starts_with('[') && host.ends_with(']') ? host.substr(1, host.size() - 2) : host;
    // The parsed host must equal the given one, compared without brackets, so a host that the
    // parser reads differently is refused too.
    if (uri->host != written) return std::nullopt;
    return text;
}

}  // namespace

std::string BoxAddresses::hostName() {
    std::array<char, HOST_NAME_MAX + 1> buffer{};
    // One byte less than the buffer is offered, so the zero-filled last byte ends the string even
    // if the name was cut.
    if (::gethostname(buffer.data(), buffer.size() - 1) != 0) return {};
    return buffer.data();
}

std::vector<BoxAddresses::Address> BoxAddresses::all() {
    ifaddrs* raw = nullptr;
    // A failed read becomes an empty list, which leads to the host name fallback; the unique_ptr
    // skips its deleter on null.
    if (::getifaddrs(&raw) != 0) raw = nullptr;
    // Freed before returning, whatever happens in between.
    std::unique_ptr<ifaddrs, decltype(&::freeifaddrs)> list(raw, ::freeifaddrs);
    return listed(list.get(), hostName());
}

std::vector<BoxAddresses::Address> BoxAddresses::listed(const ifaddrs* interfaces, std::string_view hostName) {
    std::vector<Address> found;
    for (const ifaddrs* entry = interfaces; entry != nullptr; entry = entry->ifa_next) {
        // An interface may carry no address at all, so the null test must come before the family
        // is read.
        if (entry->ifa_addr == nullptr || entry->ifa_addr->sa_family != AF_INET) continue;
        if ((entry->ifa_flags & IFF_UP) == 0 || (entry->ifa_flags & IFF_LOOPBACK) != 0) continue;
        sockaddr_in address{};
        std::memcpy(&address, entry->ifa_addr, sizeof address);
        std::string host = dottedDecimal(address);
        const DeviceVia via = classifyAddress(host);
        // Link-local 169.254 addresses are left out even when they are classified as Lan.
        const bool offered = via == DeviceVia::Tailscale || (via == DeviceVia::Lan && !host.starts_with("169.254."));
        if (!offered) continue;
        if (std::any_of(found.begin(), found.end(), [&](const Address& a) { return a.host == host; })) continue;
        found.push_back(Address{std::move(host), via});
    }
    // A Tailscale address reaches the box from anywhere, so it goes first.
    std::stable_partition(found.begin(), found.end(), [](const Address& a) { return a.via == DeviceVia::Tailscale; });
    if (found.empty()) found.push_back(Address{localName(hostName), DeviceVia::Lan});
    return found;
}

std::optional<BoxSetup> BoxAddresses::setup(std::string_view code, const std::vector<std::string>& hosts, int port,
                                            std::optional<std::string> pin, std::optional<std::string> boxName) {
    constexpr std::size_t kMaxAlternates = 3;
    const std::string_view scheme = pin ? "https" : "http";
    std::vector<std::string> urls;
    for (const std::string& host : hosts) {
        if (std::optional<std::string> url = hostUrl(scheme, host, port)) urls.push_back(std::move(*url));
        // Counts usable URLs, not hosts tried: refused hosts take no place, and of six usable
        // hosts the first four are kept, one as url and three as alternates.
        if (urls.size() == kMaxAlternates + 1) break;
    }
    if (urls.empty()) return std::nullopt;
    BoxSetup setup;
    setup.url = urls.front();
    setup.alternates.assign(urls.begin() + 1, urls.end());
    setup.pin = std::move(pin);
    setup.code = std::string(code);
    setup.boxName = std::move(boxName);
    return setup;
}

}  // namespace tolvan

std::size_t std::hash<tolvan::BoxAddresses::Address>::operator()(
    const tolvan::BoxAddresses::Address& a) const noexcept {
    const std::size_t h = std::hash<std::string>{}(a.host);
    // Mixes in both fields that operator== compares, so equal addresses hash alike and the same
    // host under another via usually differs.
    return h ^ (std::hash<std::string_view>{}(tolvan::rawText(a.via)) + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2));
}
