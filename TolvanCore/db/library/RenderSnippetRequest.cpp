/*
 * Maps a snippet rendering request to and from JSON through one shared field list, so both
 * directions use the same keys.
 */
#include "TolvanCore/db/library/RenderSnippetRequest.h"

#include "TolvanCore/json/RecordCoding.h"

namespace tolvan {
namespace {

constexpr auto kRenderSnippetRequestFields = [](auto& v, auto& field) {
    // These strings are the wire keys; sender and receiver must agree on them.
    field("sql", v.sql);
    field("values", v.values);
    field("kind", v.kind);
};

}  // namespace

void to_json(nlohmann::json& j, const RenderSnippetRequest& v) { encodeRecord(j, v, kRenderSnippetRequestFields); }
void from_json(const nlohmann::json& j, RenderSnippetRequest& v) {
    decodeRecord(j, v, kRenderSnippetRequestFields, "RenderSnippetRequest");
}

}  // namespace tolvan
