/*
 * Compares, hashes, labels and JSON-codes a PairedBox, with the same six fields taking part in
 * equality, hash and record.
 */
#include "TolvanCore/devices/PairedBox.h"

#include "TolvanCore/devices/BoxSetup.h"
#include "TolvanCore/devices/PairedBoxHash.h"
#include "TolvanCore/json/RecordCoding.h"
#include "TolvanCore/text/UnicodeCompare.h"

namespace tolvan {
namespace {

constexpr auto kPairedBoxFields = [](auto& v, auto& field) {
    field("id", v.id);
    field("url", v.url);
    field("pin", v.pin);
    field("plainHTTP", v.plainHTTP);
    field("deviceID", v.deviceID);
    field("name", v.name);
};

// Two absent texts are equal, but an absent text differs from an empty one.
bool equalText(const std::optional<std::string>& a, const std::optional<std::string>& b) {
    if (a.has_value() != b.has_value()) return false;
    return !a || canonicallyEqual(*a, *b);
}

}  // namespace

std::string PairedBox::hostLabel() const { return BoxSetup::hostLabel(url); }

// A name that is present but empty is still used as the title.
std::string PairedBox::title() const { return name ? *name : hostLabel(); }

bool PairedBox::operator==(const PairedBox& other) const {
    return canonicallyEqual(id, other.id) && canonicallyEqual(url, other.url) && equalText(pin, other.pin) &&
           plainHTTP == other.plainHTTP && equalText(deviceID, other.deviceID) && equalText(name, other.name);
}

void to_json(nlohmann::json& j, const PairedBox& v) { encodeRecord(j, v, kPairedBoxFields); }
void from_json(const nlohmann::json& j, PairedBox& v) { decodeRecord(j, v, kPairedBoxFields, "PairedBox"); }

}  // namespace tolvan

// Equal boxes must hash alike, so this takes the fields that operator== compares, and texts that
// are canonically equal must mix in the same value. A field added here but not there would break
// lookups in hashed containers.
std::size_t std::hash<tolvan::PairedBox>::operator()(const tolvan::PairedBox& box) const noexcept {
    tolvan::HashMixer h;
    h.text(box.id);
    h.text(box.url);
    h.optionalText(box.pin);
    h.value(box.plainHTTP);
    h.optionalText(box.deviceID);
    h.optionalText(box.name);
    return h.seed;
}
