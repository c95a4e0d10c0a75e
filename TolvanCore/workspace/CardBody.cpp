/*
 * Converts a card body to and from an object with one kind key. The rows file supplies the wire
 * names here and the enum and variant in the header, so one index serves as kind, name position
 * and payload type. Writing goes from the held payload to its name; reading finds the name first
 * and then decodes the payload type at that index.
 */
#include "TolvanCore/workspace/CardBody.h"

#include <array>
#include <type_traits>

#include "TolvanCore/json/RecordCoding.h"

namespace tolvan {
namespace {

using Payload = decltype(CardBody::value);

constexpr std::array<std::string_view, std::variant_size_v<Payload>> kCardBodyKindNames = {
#define TOLVAN_CARD_KIND(payload, wire, window) wire,
#include "TolvanCore/workspace/CardKindRows.inc"
#undef TOLVAN_CARD_KIND
};

// A payload's fields, as it lists them.
template <class T>
constexpr auto fieldsOf(std::type_identity<T>) {
    return [](auto& v, auto& field) { T::fields(v, field); };
}

// Turns a run-time index into a type by stepping through the alternatives: index 2 passes I = 0
// and 1 and decodes at I = 2. An index past the last alternative leaves the body as it was.
template <std::size_t I = 0>
void decodePayload(std::size_t index, const Json& j, CardBody& body) {
    if constexpr (I < std::variant_size_v<Payload>) {
        if (index != I) return decodePayload<I + 1>(index, j, body);
        using T = std::variant_alternative_t<I, Payload>;
        T payload;
        decodeRecord(j, payload, fieldsOf(std::type_identity<T>{}), "CardBody payload");
        // Assigned only after decoding succeeded, so a payload that throws leaves the body's old
        // value in place.
        body.value = std::move(payload);
    }
}

}  // namespace

std::string_view kindName(CardBody::Kind kind) { return kCardBodyKindNames[static_cast<std::size_t>(kind)]; }

void to_json(nlohmann::json& j, const CardBody& v) {
    Json payload;
    std::visit(
        [&payload](const auto& p) {
            encodeRecord(payload, p, fieldsOf(std::type_identity<std::decay_t<decltype(p)>>{}));
            if constexpr (std::is_same_v<std::decay_t<decltype(p)>, CardBody::Shell>)
                if (p.runs.empty()) payload.erase("runs");
        },
        v.value);
    j = Json::object();
    j[std::string(kindName(v.kind()))] = std::move(payload);
}

void from_json(const nlohmann::json& j, CardBody& v) {
    if (!j.is_object()) throw DecodeError("expected an object for CardBody, found " + coding::typeName(j));
    std::optional<std::size_t> found;
    std::size_t kinds = 0;
    for (std::size_t i = 0; i < kCardBodyKindNames.size(); ++i) {
        if (j.contains(std::string(kCardBodyKindNames[i]))) {
            found = i;
            ++kinds;
        }
    }
    // No kind key and two kind keys both fail. Past this check found is set, because it is
    // assigned whenever the count rises.
    if (kinds != 1) throw DecodeError("a card body has exactly one kind");
    const std::string key(kCardBodyKindNames[*found]);
    try {
        decodePayload(*found, j.at(key), v);
    } catch (const DecodeError& e) {
        // The payload decoder sees only the inner object, so the kind's key is added to the error
        // here.
        throw e.under(key);
    }
}

}  // namespace tolvan
