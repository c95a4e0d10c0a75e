#pragma once
// One stored card of a saved workspace, and the card it was opened from.

#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "TolvanCore/json/Timestamp.h"
#include "TolvanCore/json/Uuid.h"
#include "TolvanCore/workspace/CardBody.h"

namespace tolvan {

struct Provenance {
    Uuid card;
    std::string label;
    bool operator==(const Provenance&) const = default;
};

struct Card {
    Uuid id;
    Timestamp createdAt;
    bool flagged = false;
    std::optional<Provenance> origin;
    CardBody body;
    std::optional<double> height;  // set only when the user resized the card
    // Members this build does not know, as read (compact JSON object text,
    // "" for none); written back unchanged so that saving never drops what a
    // newer build stored.
    std::string unknownMembers;

    bool operator==(const Card&) const = default;
};

void to_json(nlohmann::json& j, const Provenance& v);
void from_json(const nlohmann::json& j, Provenance& v);
void to_json(nlohmann::json& j, const Card& v);
void from_json(const nlohmann::json& j, Card& v);

}  // namespace tolvan
