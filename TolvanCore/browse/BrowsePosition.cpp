/*
 * Codes a BrowsePosition as a JSON object whose "kind" names the variant's alternative, with a key
 * or an offset beside it where that alternative has one. Reading takes two passes over the same
 * object: the kind first, then the fields that kind calls for.
 */
#include "TolvanCore/browse/BrowsePosition.h"

#include "TolvanCore/json/RecordCoding.h"

namespace tolvan {
namespace {

constexpr auto kKeyFields = [](auto& v, auto& field) { field("key", v.key); };
constexpr auto kOffsetFields = [](auto& v, auto& field) { field("offset", v.offset); };

struct KindField {
    std::string kind;
};
constexpr auto kKindFields = [](auto& v, auto& field) { field("kind", v.kind); };

}  // namespace

void to_json(nlohmann::json& j, const BrowsePosition& v) {
    std::visit(
        [&j](const auto& position) {
            using T = std::decay_t<decltype(position)>;
            if constexpr (std::is_same_v<T, BrowsePosition::After>) {
                encodeRecord(j, position, kKeyFields);
                // The field list does not hold the kind, so it is added once the record has been
                // written.
                j["kind"] = "after";
            } else if constexpr (std::is_same_v<T, BrowsePosition::Before>) {
                encodeRecord(j, position, kKeyFields);
                j["kind"] = "before";
            } else if constexpr (std::is_same_v<T, BrowsePosition::Offset>) {
                encodeRecord(j, position, kOffsetFields);
                j["kind"] = "offset";
            } else if constexpr (std::is_same_v<T, BrowsePosition::First>) {
                j = Json::object({{"kind", "first"}});
            } else {
                j = Json::object({{"kind", "last"}});
            }
        },
        v.value);
}

// {"kind": "offset", "offset": 200} gives Offset{200}. The fields are decoded into a local and
// moved in last, so `v` keeps its old value when decoding throws.
void from_json(const nlohmann::json& j, BrowsePosition& v) {
    KindField kind;
    decodeRecord(j, kind, kKindFields, "BrowsePosition");
    if (kind.kind == "first") {
        v.value = BrowsePosition::First{};
    } else if (kind.kind == "last") {
        v.value = BrowsePosition::Last{};
    } else if (kind.kind == "after") {
        BrowsePosition::After after;
        decodeRecord(j, after, kKeyFields, "BrowsePosition");
        v.value = std::move(after);
    } else if (kind.kind == "before") {
        BrowsePosition::Before before;
        decodeRecord(j, before, kKeyFields, "BrowsePosition");
        v.value = std::move(before);
    } else if (kind.kind == "offset") {
        BrowsePosition::Offset offset;
        decodeRecord(j, offset, kOffsetFields, "BrowsePosition");
        v.value = offset;
    } else {
        // An unknown kind is refused instead of falling back to the first page, which would show
        // the wrong rows without a word.
        throw DecodeError("unknown page kind " + DecodeError::clipped(kind.kind), "kind");
    }
}

}  // namespace tolvan
