/*
 * Codes an index record to and from JSON with a single field list, so that encoding and decoding
 * use the same five keys and cannot drift apart.
 */
#include "TolvanCore/db/DBIndex.h"

#include "TolvanCore/json/RecordCoding.h"

namespace tolvan {
namespace {

constexpr auto kFields = [](auto& v, auto& field) {
    field("name", v.name);
    field("columns", v.columns);
    field("unique", v.unique);
    field("primary", v.primary);
    field("definition", v.definition);
};

}  // namespace

void to_json(nlohmann::json& j, const DBIndex& v) { encodeRecord(j, v, kFields); }
void from_json(const nlohmann::json& j, DBIndex& v) { decodeRecord(j, v, kFields, "DBIndex"); }

}  // namespace tolvan
