#pragma once
// Ports on the loopback interface for servers that tests start.

#include <cstdint>

namespace tolvan::testing {

// A port nobody listens on right now (0 when none could be had).
std::uint16_t unusedLoopbackPort();
// Whether something accepts connections on the port.
bool loopbackAccepts(std::uint16_t port);

}  // namespace tolvan::testing
