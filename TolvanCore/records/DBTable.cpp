#include "TolvanCore/records/DBTable.h"

#include "TolvanCore/json/RecordCoding.h"

namespace tolvan {
namespace {

constexpr EnumName<DBTable::Kind> kKindNames[] = {
    {DBTable::Kind::Table, "table"},
    {DBTable::Kind::View, "view"},
    {DBTable::Kind::MaterializedView, "materializedView"},
    {DBTable::Kind::ForeignTable, "foreignTable"},
    {DBTable::Kind::PartitionedTable, "partitionedTable"},
};

constexpr auto kFields = [](auto& v, auto& field) {
    field("schema", v.schema);
    field("name", v.name);
    field("kind", v.kind);
    field("estimatedRows", v.estimatedRows);
    field("columns", v.columns);
    field("primaryKey", v.primaryKey);
    field("oid", v.oid);
    field("foreignKeys", v.foreignKeys, kDefaulted);
};

}  // namespace

void to_json(nlohmann::json& j, const DBTable::Kind& v) { encodeEnum(j, v, kKindNames); }
void from_json(const nlohmann::json& j, DBTable::Kind& v) { decodeEnum(j, v, kKindNames); }
void to_json(nlohmann::json& j, const DBTable& v) { encodeRecord(j, v, kFields); }
void from_json(const nlohmann::json& j, DBTable& v) { decodeRecord(j, v, kFields, "DBTable"); }

}  // namespace tolvan
