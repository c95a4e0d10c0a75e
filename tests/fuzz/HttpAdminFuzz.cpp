// Raw request bytes on the admin socket, where the box's own user calls in.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "tests/fuzz/HttpListenerFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    (void)tolvan::fuzz::fuzzBox().exchange(tolvan::Daemon::Listener::Admin, bytes);
    return 0;
}
