/*
 * Translates a foreign key between its record and JSON, using one field list for writing and
 * reading.
 */
#include "TolvanCore/db/schema/DBForeignKey.h"

#include "TolvanCore/json/RecordCoding.h"

namespace tolvan {
namespace {

constexpr auto kDBForeignKeyFields = [](auto& v, auto& field) {
    field("name", v.name);
    // Pairs with "referencedColumns" by position, so neither array may be reordered or filtered on
    // its own.
    field("columns", v.columns);
    field("referencedSchema", v.referencedSchema);
    field("referencedTable", v.referencedTable);
    field("referencedColumns", v.referencedColumns);
};

}  // namespace

void to_json(nlohmann::json& j, const DBForeignKey& v) { encodeRecord(j, v, kDBForeignKeyFields); }
void from_json(const nlohmann::json& j, DBForeignKey& v) { decodeRecord(j, v, kDBForeignKeyFields, "DBForeignKey"); }

}  // namespace tolvan
