#pragma once
// One box a device is paired with, as the device remembers it. Plain value;
// texts compare by canonical equivalence, so a name typed on one keyboard
// equals the same name typed on another.

#include <cstddef>
#include <functional>
#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

namespace tolvan {

struct PairedBox {
    std::string id;                       // identity within the device's list
    std::string url;                      // absolute URL text of the box
    std::optional<std::string> pin;       // pin of the box's TLS key; absent without one
    bool plainHTTP = false;               // reached over plain HTTP
    std::optional<std::string> deviceID;  // the id the box gave this device
    std::optional<std::string> name;      // the box's name

    // The box's short address: the setup host label of `url`, or `url`
    // unchanged when it is no URL.
    std::string hostLabel() const;
    // `name` when present, else hostLabel().
    std::string title() const;

    bool operator==(const PairedBox& other) const;
};

// "id", "url" and "plainHTTP" are required; "pin", "deviceID" and "name"
// may be missing or null and are left out when absent.
void to_json(nlohmann::json& j, const PairedBox& v);
void from_json(const nlohmann::json& j, PairedBox& v);

}  // namespace tolvan

template <>
struct std::hash<tolvan::PairedBox> {
    std::size_t operator()(const tolvan::PairedBox& box) const noexcept;
};
