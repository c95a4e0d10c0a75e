#include "TolvanCore/devices/PairingOffer.h"

#include "TolvanCore/json/RecordCoding.h"

namespace tolvan {
namespace {

constexpr auto kFields = [](auto& v, auto& field) {
    field("pairing", v.pairing);
    field("links", v.links);
    field("boxName", v.boxName);
};

}  // namespace

void to_json(nlohmann::json& j, const PairingOffer& v) { encodeRecord(j, v, kFields); }
void from_json(const nlohmann::json& j, PairingOffer& v) { decodeRecord(j, v, kFields, "PairingOffer"); }

}  // namespace tolvan
