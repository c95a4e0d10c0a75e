/*
 * Converts an open pairing and its state to and from JSON. A state is written under the name that
 * kStateNames holds at the variant's index; reading looks for those names, insists on exactly one,
 * and decodeMember turns its index back into the matching type. The order of kStateNames must
 * therefore follow the order of the alternatives in Pairing::State.
 */
#include "TolvanCore/devices/Pairing.h"

#include <array>
#include <string_view>

#include "TolvanCore/devices/PairingCode.h"
#include "TolvanCore/json/RecordCoding.h"

namespace tolvan {
namespace {

// Member names in the variant's order; the wire key of each state.
constexpr std::array<std::string_view, std::variant_size_v<Pairing::State>> kStateNames = {
    "waiting", "redeemed", "approved", "denied", "expired"};

constexpr auto kRedeemedFields = [](auto& v, auto& field) {
    field("name", v.name);
    field("kind", v.kind);
    field("address", v.address);
};

constexpr auto kApprovedFields = [](auto& v, auto& field) {
    field("deviceID", v.deviceID);
    field("name", v.name);
};

constexpr auto kPairingFields = [](auto& v, auto& field) {
    field("id", v.id);
    field("code", v.code);
    field("secret", v.secret);
    field("expiresAt", v.expiresAt);
    field("nameHint", v.nameHint);
    field("state", v.state);
};

// Starts from an empty object, so a member without values still yields one: Denied is written as
// {"denied":{}}. A new member with values needs a branch here and in decodeMember, or its values
// are dropped.
template <class T>
Json encodeMember(const T& value) {
    Json out = Json::object();
    if constexpr (std::is_same_v<T, Pairing::Redeemed>) encodeRecord(out, value, kRedeemedFields);
    else if constexpr (std::is_same_v<T, Pairing::Approved>) encodeRecord(out, value, kApprovedFields);
    return out;
}

template <std::size_t I = 0>
Pairing::State decodeMember(std::size_t index, const Json& j) {
    if constexpr (I < std::variant_size_v<Pairing::State>) {
        if (index != I) return decodeMember<I + 1>(index, j);
        using T = std::variant_alternative_t<I, Pairing::State>;
        T value{};
        // Members without values ignore what their object holds.
        if constexpr (std::is_same_v<T, Pairing::Redeemed>)
            decodeRecord(j, value, kRedeemedFields, "Pairing.State.redeemed");
        else if constexpr (std::is_same_v<T, Pairing::Approved>)
            decodeRecord(j, value, kApprovedFields, "Pairing.State.approved");
        return value;
    } else {
        throw DecodeError("unknown pairing state");
    }
}

}  // namespace

std::string Pairing::displayCode() const { return PairingCode::display(code); }

void to_json(nlohmann::json& j, const Pairing::State& v) {
    j = Json::object();
    std::visit([&](const auto& member) { j[std::string(kStateNames[v.index()])] = encodeMember(member); }, v);
}

void from_json(const nlohmann::json& j, Pairing::State& v) {
    if (!j.is_object()) throw DecodeError("expected an object, found " + coding::typeName(j));
    std::size_t found = 0;
    std::size_t index = 0;
    // Counts only known names, so an extra unknown key is tolerated, while {} or an object with
    // both "waiting" and "denied" is refused.
    for (std::size_t i = 0; i < kStateNames.size(); ++i) {
        if (j.contains(std::string(kStateNames[i]))) {
            ++found;
            index = i;
        }
    }
    if (found != 1) throw DecodeError("Invalid number of keys found, expected one.");
    const std::string key(kStateNames[index]);
    const Json& value = j.at(key);
    try {
        if (!value.is_object()) throw DecodeError("expected an object, found " + coding::typeName(value));
        // Assigned only after the member has decoded completely, so a failure leaves `v` with its
        // former state.
        v = decodeMember(index, value);
    } catch (const DecodeError& e) {
        throw e.under(key);
    }
}

void to_json(nlohmann::json& j, const Pairing& v) { encodeRecord(j, v, kPairingFields); }
void from_json(const nlohmann::json& j, Pairing& v) { decodeRecord(j, v, kPairingFields, "Pairing"); }

}  // namespace tolvan
