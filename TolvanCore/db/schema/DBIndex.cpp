/*
 * Translates an index between its record and JSON, using one field list for both directions.
 */
#include "TolvanCore/db/schema/DBIndex.h"

#include "TolvanCore/json/RecordCoding.h"

namespace tolvan {
namespace {

constexpr auto kDBIndexFields = [](auto& v, auto& field) {
    field("name", v.name);
    field("columns", v.columns);
    field("unique", v.unique);
    // DDL::createTable takes the primary key's constraint name from the first index with this
    // flag.
    field("primary", v.primary);
    field("definition", v.definition);
};

}  // namespace

void to_json(nlohmann::json& j, const DBIndex& v) { encodeRecord(j, v, kDBIndexFields); }
void from_json(const nlohmann::json& j, DBIndex& v) { decodeRecord(j, v, kDBIndexFields, "DBIndex"); }

}  // namespace tolvan
