#pragma once
// The small request and answer bodies of pairing and device administration:
// opening a pairing, presenting a code, the grant that carries a device's
// key, and a rename. Plain values.

#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "TolvanCore/devices/DeviceKind.h"

namespace tolvan {

// Body of the administrator's request for a new pairing; {} asks for none.
struct NewPairing {
    std::optional<std::string> nameHint;
    bool operator==(const NewPairing&) const = default;
};

// What a device sends when it presents a code.
struct PairRedeem {
    std::string code;  // the typed 8-character code, or the secret of a setup link
    std::string name;
    DeviceKind kind = DeviceKind::Other;
    std::optional<std::string> replaces;  // id of the paired device this one replaces
    bool operator==(const PairRedeem&) const = default;
};

// The answer to a redeem the box allowed. `key` leaves the box only here.
struct PairGranted {
    std::string deviceID;
    std::string key;
    std::string name;
    std::string boxName;
    bool operator==(const PairGranted&) const = default;
};

struct DeviceRename {
    std::string name;
    bool operator==(const DeviceRename&) const = default;
};

void to_json(nlohmann::json& j, const NewPairing& v);
void from_json(const nlohmann::json& j, NewPairing& v);
void to_json(nlohmann::json& j, const PairRedeem& v);
void from_json(const nlohmann::json& j, PairRedeem& v);
void to_json(nlohmann::json& j, const PairGranted& v);
void from_json(const nlohmann::json& j, PairGranted& v);
void to_json(nlohmann::json& j, const DeviceRename& v);
void from_json(const nlohmann::json& j, DeviceRename& v);

}  // namespace tolvan
