#pragma once
// The box's answer to a request for a new pairing: the open pairing, the
// setups that lead a device to it, and the box's name.

#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "TolvanCore/devices/BoxSetup.h"
#include "TolvanCore/devices/Pairing.h"

namespace tolvan {

struct PairingOffer {
    Pairing pairing;
    std::vector<BoxSetup> links;  // may be empty
    std::string boxName;
    bool operator==(const PairingOffer&) const = default;
};

void to_json(nlohmann::json& j, const PairingOffer& v);
void from_json(const nlohmann::json& j, PairingOffer& v);

}  // namespace tolvan
