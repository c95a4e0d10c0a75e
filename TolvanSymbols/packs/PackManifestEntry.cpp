/*
 * One field list drives both encoding and decoding, so a field added to it is written and read
 * alike.
 */
#include "TolvanSymbols/packs/PackManifestEntry.h"

#include "TolvanCore/json/RecordCoding.h"

namespace tolvan {
namespace {

constexpr auto kPackManifestEntryFields = [](auto& v, auto& field) {
    field("id", v.id);
    field("name", v.name);
    field("extensions", v.extensions);
    field("bundle", v.bundle);
    field("version", v.version);
    field("url", v.url);
    field("sha256", v.sha256);
    field("size", v.size);
    field("abi", v.abi);
    field("symbol", v.symbol);
    field("queries", v.queries);
    // The one key that differs from its member: "requires" is a C++20 keyword and cannot name a
    // field.
    field("requires", v.requirements);
    field("license", v.license);
};

}  // namespace

void to_json(nlohmann::json& j, const PackManifestEntry& v) { encodeRecord(j, v, kPackManifestEntryFields); }
void from_json(const nlohmann::json& j, PackManifestEntry& v) {
    decodeRecord(j, v, kPackManifestEntryFields, "PackManifestEntry");
}

}  // namespace tolvan
