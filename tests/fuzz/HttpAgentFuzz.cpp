// Raw request bytes on the agent socket, where agents call in.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "tests/fuzz/HttpListenerFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    (void)tolvan::fuzz::fuzzBox().exchange(tolvan::Daemon::Listener::Agent, bytes);
    return 0;
}
