/*
 * Converts cards and their provenance to and from JSON. One field list per type drives both
 * directions, so reading and writing cannot disagree on a key.
 */
#include "TolvanCore/workspace/Card.h"

#include "TolvanCore/json/RecordCoding.h"

namespace tolvan {
namespace {

constexpr auto kProvenanceFields = [](auto& v, auto& field) {
    field("card", v.card);
    field("label", v.label);
};

constexpr auto kCardFields = [](auto& v, auto& field) {
    field("id", v.id);
    field("createdAt", v.createdAt);
    field("flagged", v.flagged);
    field("origin", v.origin);
    field("body", v.body);
    field("height", v.height);
};

}  // namespace

void to_json(nlohmann::json& j, const Provenance& v) { encodeRecord(j, v, kProvenanceFields); }
void from_json(const nlohmann::json& j, Provenance& v) { decodeRecord(j, v, kProvenanceFields, "Provenance"); }
void to_json(nlohmann::json& j, const Card& v) { encodeRecordKeeping(j, v, kCardFields, v.unknownMembers); }
void from_json(const nlohmann::json& j, Card& v) {
    decodeRecord(j, v, kCardFields, "Card");
    // Uses the same list to tell known members from unknown ones, so a field added there is no
    // longer kept as unknown.
    v.unknownMembers = unknownMembers<Card>(j, kCardFields);
}

}  // namespace tolvan
