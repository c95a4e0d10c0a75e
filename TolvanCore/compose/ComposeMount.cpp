/*
 * Converts ComposeMount to and from JSON through one field list, so a key added or renamed there
 * takes effect in both directions at once.
 */
#include "TolvanCore/compose/ComposeMount.h"

#include "TolvanCore/json/RecordCoding.h"

namespace tolvan {
namespace {

constexpr auto kComposeMountFields = [](auto& v, auto& field) {
    field("source", v.source);
    field("target", v.target);
    field("readOnly", v.readOnly);
};

}  // namespace

void to_json(nlohmann::json& j, const ComposeMount& v) { encodeRecord(j, v, kComposeMountFields); }
void from_json(const nlohmann::json& j, ComposeMount& v) { decodeRecord(j, v, kComposeMountFields, "ComposeMount"); }

}  // namespace tolvan
