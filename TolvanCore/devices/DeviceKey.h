#pragma once
// The bearer key a paired device presents with every request:
// prefix, device id, "_" and 64 hex digits (256 random bits). The box keeps
// only its SHA-256 digest. Pure functions, callable from any thread.

#include <optional>
#include <string>
#include <string_view>

namespace tolvan {

struct DeviceKey {
    DeviceKey() = delete;

    static constexpr std::string_view prefix = "tbk_";

    // A new key for the device, its tail drawn from the CSPRNG.
    static std::string make(std::string_view deviceID);
    // The device id a presented key names, or nothing when the text is not
    // shaped like a key. Says nothing about whether the key is genuine.
    static std::optional<std::string> deviceID(std::string_view key);
};

}  // namespace tolvan
