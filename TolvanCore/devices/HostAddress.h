#pragma once
// How the system treats a host name or address written as text. Pure
// functions: stateless, never fail, callable from any thread.

#include <string>
#include <string_view>

namespace tolvan {

// True when `host` names this machine's loopback interface: "localhost",
// 127.x.x.x, ::1 or ::ffff:127.x.x.x, case-insensitive, with the square
// brackets of an IPv6 literal allowed. A host with a port is not loopback;
// callers strip the port first.
bool isLoopbackHost(std::string_view host);

// The IPv4 part of an IPv4-mapped IPv6 address ("::ffff:10.0.0.1" gives
// "10.0.0.1"); any other text comes back unchanged.
std::string unmapIPv4(std::string_view address);

}  // namespace tolvan
