/*
 * Looks up, edits, orders, compares and hashes the list of paired boxes and converts it to and
 * from JSON. Ids, pins and urls are matched by canonical equality instead of byte for byte, so two
 * Unicode spellings of one text name the same box. Lookups hand out copies, so a change to a found
 * box reaches the list only through save().
 */
#include "TolvanCore/devices/PairedBoxes.h"

#include <algorithm>

#include "TolvanCore/devices/PairedBoxHash.h"
#include "TolvanCore/json/RecordCoding.h"
#include "TolvanCore/text/UnicodeCompare.h"

namespace tolvan {
namespace {

// Shared by writing and reading, so both use the same keys; `v` is generic to bind to a const
// record as well as a mutable one.
constexpr auto kPairedBoxesFields = [](auto& v, auto& field) {
    field("boxes", v.boxes);
    field("current", v.current);
};

template <class Match>
std::optional<PairedBox> firstBox(const std::vector<PairedBox>& boxes, Match match) {
    const auto it = std::find_if(boxes.begin(), boxes.end(), match);
    if (it == boxes.end()) return std::nullopt;
    return *it;
}

}  // namespace

std::optional<PairedBox> PairedBoxes::currentBox() const {
    if (!current) return std::nullopt;
    return box(*current);
}

std::optional<PairedBox> PairedBoxes::box(std::string_view id) const {
    return firstBox(boxes, [id](const PairedBox& b) { return canonicallyEqual(b.id, id); });
}

std::optional<PairedBox> PairedBoxes::box(std::string_view url, const std::optional<std::string>& pin) const {
    // The pin decides alone, with no fallback to the url: if the box at url U has pin P, asking
    // for U with another pin finds nothing there, and so does asking for U without a pin.
    if (pin) return firstBox(boxes, [&pin](const PairedBox& b) { return b.pin && canonicallyEqual(*b.pin, *pin); });
    return firstBox(boxes, [url](const PairedBox& b) { return !b.pin && canonicallyEqual(b.url, url); });
}

void PairedBoxes::save(const PairedBox& box) {
    const auto it =
        std::find_if(boxes.begin(), boxes.end(), [&box](const PairedBox& b) { return canonicallyEqual(b.id, box.id); });
    // `current` stays as it is: saving a box does not select it.
    if (it != boxes.end()) *it = box;
    else boxes.push_back(box);
}

void PairedBoxes::remove(std::string_view id) {
    std::erase_if(boxes, [id](const PairedBox& b) { return canonicallyEqual(b.id, id); });
    // Runs even when no box was erased, so a `current` that pointed at no box is cleared too.
    if (current && canonicallyEqual(*current, id)) current.reset();
}

std::vector<PairedBox> PairedBoxes::sortedBoxes() const {
    std::vector<PairedBox> sorted = boxes;
    std::stable_sort(sorted.begin(), sorted.end(), [](const PairedBox& a, const PairedBox& b) {
        return localizedStandardCompare(a.title(), b.title()) < 0;
    });
    return sorted;
}

bool PairedBoxes::operator==(const PairedBoxes& other) const {
    // Order counts: the same boxes in another order are unequal. Once both sides agree on having a
    // `current`, *other.current below is sure to hold a value.
    if (boxes != other.boxes || current.has_value() != other.current.has_value()) return false;
    return !current || canonicallyEqual(*current, *other.current);
}

void to_json(nlohmann::json& j, const PairedBoxes& v) { encodeRecord(j, v, kPairedBoxesFields); }
void from_json(const nlohmann::json& j, PairedBoxes& v) { decodeRecord(j, v, kPairedBoxesFields, "PairedBoxes"); }

}  // namespace tolvan

std::size_t std::hash<tolvan::PairedBoxes>::operator()(const tolvan::PairedBoxes& list) const noexcept {
    tolvan::HashMixer h;
    // Boxes are mixed in list order, as equality depends on it.
    h.value(list.boxes.size());
    for (const auto& box : list.boxes) h.mix(std::hash<tolvan::PairedBox>{}(box));
    h.optionalText(list.current);
    return h.seed;
}
