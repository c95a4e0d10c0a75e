/*
 * Converts a server's creating text to and from JSON.
 */
#include "TolvanCore/db/schema/TableDDL.h"

#include "TolvanCore/json/RecordCoding.h"

namespace tolvan {
namespace {

// The value is optional: absence tells the client to build the text from the schema record.
constexpr auto kTableDDLFields = [](auto& v, auto& field) { field("text", v.text); };

}  // namespace

void to_json(nlohmann::json& j, const TableDDL& v) { encodeRecord(j, v, kTableDDLFields); }
void from_json(const nlohmann::json& j, TableDDL& v) { decodeRecord(j, v, kTableDDLFields, "TableDDL"); }

}  // namespace tolvan
