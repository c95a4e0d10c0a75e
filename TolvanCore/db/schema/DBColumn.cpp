/*
 * Translates a table column between its record and JSON, using one field list for writing and
 * reading.
 */
#include "TolvanCore/db/schema/DBColumn.h"

#include "TolvanCore/json/RecordCoding.h"

namespace tolvan {
namespace {

constexpr auto kDBColumnFields = [](auto& v, auto& field) {
    field("name", v.name);
    field("type", v.type);
    field("nullable", v.nullable);
    field("defaultValue", v.defaultValue);
    // DBSchema::withReferences matches result columns by this number, so a column without it gets
    // no reference.
    field("number", v.number);
};

}  // namespace

void to_json(nlohmann::json& j, const DBColumn& v) { encodeRecord(j, v, kDBColumnFields); }
void from_json(const nlohmann::json& j, DBColumn& v) { decodeRecord(j, v, kDBColumnFields, "DBColumn"); }

}  // namespace tolvan
