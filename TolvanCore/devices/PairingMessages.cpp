/*
 * Converts the small pairing and rename bodies to and from JSON. Each type has one field table
 * that its to_json and from_json share, so a key added or renamed there changes both directions at
 * once.
 */
#include "TolvanCore/devices/PairingMessages.h"

#include "TolvanCore/json/RecordCoding.h"

namespace tolvan {
namespace {

constexpr auto kNewPairingFields = [](auto& v, auto& field) { field("nameHint", v.nameHint); };

// `code` is carried as sent, without PairingCode::normalize: it may hold a setup link's secret,
// which that would upper-case.
constexpr auto kRedeemFields = [](auto& v, auto& field) {
    field("code", v.code);
    field("name", v.name);
    field("kind", v.kind);
    field("replaces", v.replaces);
};

// The device's key is part of this table, so JSON made from a grant must be kept out of logs.
constexpr auto kGrantedFields = [](auto& v, auto& field) {
    field("deviceID", v.deviceID);
    field("key", v.key);
    field("name", v.name);
    field("boxName", v.boxName);
};

constexpr auto kRenameFields = [](auto& v, auto& field) { field("name", v.name); };

}  // namespace

void to_json(nlohmann::json& j, const NewPairing& v) { encodeRecord(j, v, kNewPairingFields); }
void from_json(const nlohmann::json& j, NewPairing& v) { decodeRecord(j, v, kNewPairingFields, "NewPairing"); }
void to_json(nlohmann::json& j, const PairRedeem& v) { encodeRecord(j, v, kRedeemFields); }
void from_json(const nlohmann::json& j, PairRedeem& v) { decodeRecord(j, v, kRedeemFields, "PairRedeem"); }
void to_json(nlohmann::json& j, const PairGranted& v) { encodeRecord(j, v, kGrantedFields); }
void from_json(const nlohmann::json& j, PairGranted& v) { decodeRecord(j, v, kGrantedFields, "PairGranted"); }
void to_json(nlohmann::json& j, const DeviceRename& v) { encodeRecord(j, v, kRenameFields); }
void from_json(const nlohmann::json& j, DeviceRename& v) { decodeRecord(j, v, kRenameFields, "DeviceRename"); }

}  // namespace tolvan
