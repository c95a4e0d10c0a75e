#include "TolvanCore/devices/HostAddress.h"

#include <arpa/inet.h>

#include <algorithm>
#include <array>
#include <cctype>

#include "TolvanCore/text/AsciiCase.h"

namespace tolvan {
namespace {

// inet_pton's own rules: four dotted decimal parts only, so "127.1" is not an address.
bool parseIPv4(const char* text, std::array<unsigned char, 4>& bytes) {
    return ::inet_pton(AF_INET, text, bytes.data()) == 1;
}

}  // namespace

bool isLoopbackHost(std::string_view host) {
    // inet_pton reads up to the first NUL, which would let "127.0.0.1\0evil" pass.
    if (host.find('\0') != std::string_view::npos) return false;
    if (host.size() >= 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
    // The box checks the Host of every request: the text is looked at in
    // place, and copied only onto the stack for inet_pton, where no address
    // text is longer than the buffer.
    constexpr std::string_view kLocalhost = "localhost";
    if (host.size() == kLocalhost.size() &&
        std::equal(host.begin(), host.end(), kLocalhost.begin(),
                   [](char a, char b) { return (a >= 'A' && a <= 'Z' ? a - 'A' + 'a' : a) == b; }))
        return true;
    char text[INET6_ADDRSTRLEN];
    if (host.size() >= sizeof text) return false;
    host.copy(text, host.size());
    text[host.size()] = '\0';
    std::array<unsigned char, 4> v4{};
    if (parseIPv4(text, v4)) return v4[0] == 127;
    std::array<unsigned char, 16> v6{};
    if (::inet_pton(AF_INET6, text, v6.data()) != 1) return false;
    const bool zeroPrefix = std::all_of(v6.begin(), v6.begin() + 10, [](unsigned char b) { return b == 0; });
    if (!zeroPrefix) return false;
    const bool isOne = v6[10] == 0 && v6[11] == 0 && v6[12] == 0 && v6[13] == 0 && v6[14] == 0 && v6[15] == 1;
    const bool mappedLoopback = v6[10] == 0xff && v6[11] == 0xff && v6[12] == 127;
    return isOne || mappedLoopback;
}

std::string unmapIPv4(std::string_view address) {
    constexpr std::string_view kPrefix = "::ffff:";
    if (address.size() < kPrefix.size() || lowerAscii(address.substr(0, kPrefix.size())) != kPrefix)
        return std::string(address);
    const std::string rest(address.substr(kPrefix.size()));
    if (rest.find('\0') != std::string::npos) return std::string(address);
    std::array<unsigned char, 4> v4{};
    return parseIPv4(rest.c_str(), v4) ? rest : std::string(address);
}

}  // namespace tolvan
