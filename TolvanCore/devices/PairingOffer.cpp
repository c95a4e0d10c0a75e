/*
 * Converts a pairing offer to and from JSON through one shared field table. The nested pairing
 * includes its secret, so treat the encoded offer as confidential.
 */
#include "TolvanCore/devices/PairingOffer.h"

#include "TolvanCore/json/RecordCoding.h"

namespace tolvan {
namespace {

constexpr auto kPairingOfferFields = [](auto& v, auto& field) {
    field("pairing", v.pairing);
    field("links", v.links);
    field("boxName", v.boxName);
};

}  // namespace

void to_json(nlohmann::json& j, const PairingOffer& v) { encodeRecord(j, v, kPairingOfferFields); }
void from_json(const nlohmann::json& j, PairingOffer& v) { decodeRecord(j, v, kPairingOfferFields, "PairingOffer"); }

}  // namespace tolvan
