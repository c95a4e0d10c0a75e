#pragma once
// One open pairing and its state. On the wire the state is an object with
// exactly one key, the member's name, holding that member's values.

#include <optional>
#include <string>
#include <variant>

#include <nlohmann/json_fwd.hpp>

#include "TolvanCore/devices/DeviceKind.h"
#include "TolvanCore/json/Timestamp.h"

namespace tolvan {

struct Pairing {
    // No device has presented the code yet.
    struct Waiting {
        bool operator==(const Waiting&) const = default;
    };
    // A device presented the code and waits for the box's decision.
    struct Redeemed {
        std::string name;
        DeviceKind kind = DeviceKind::Other;
        std::string address;
        bool operator==(const Redeemed&) const = default;
    };
    // The box allowed the device under this id and name.
    struct Approved {
        std::string deviceID;
        std::string name;
        bool operator==(const Approved&) const = default;
    };
    struct Denied {
        bool operator==(const Denied&) const = default;
    };
    struct Expired {
        bool operator==(const Expired&) const = default;
    };
    using State = std::variant<Waiting, Redeemed, Approved, Denied, Expired>;

    std::string id;
    std::string code;    // canonical 8-character pairing code
    std::string secret;  // the credential setup links carry
    Timestamp expiresAt;
    std::optional<std::string> nameHint;
    State state = Waiting{};

    // The code as people read it: "ABCD-EFGH".
    std::string displayCode() const;

    bool operator==(const Pairing&) const = default;
};

void to_json(nlohmann::json& j, const Pairing::State& v);
void from_json(const nlohmann::json& j, Pairing::State& v);
void to_json(nlohmann::json& j, const Pairing& v);
void from_json(const nlohmann::json& j, Pairing& v);

}  // namespace tolvan
