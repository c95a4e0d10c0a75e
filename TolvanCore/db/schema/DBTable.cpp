/*
 * Resolves a column's foreign-key target and converts tables and their kinds to and from text and
 * JSON. One name table serves the strict text lookup as well as the JSON coding, so a new kind
 * needs its entry there.
 */
#include "TolvanCore/db/schema/DBTable.h"

#include "TolvanCore/json/RecordCoding.h"

namespace tolvan {
namespace {

constexpr EnumName<DBTable::Kind> kTableKindNames[] = {
    {DBTable::Kind::Table, "table"},
    {DBTable::Kind::View, "view"},
    {DBTable::Kind::MaterializedView, "materializedView"},
    {DBTable::Kind::ForeignTable, "foreignTable"},
    {DBTable::Kind::PartitionedTable, "partitionedTable"},
};

constexpr auto kDBTableFields = [](auto& v, auto& field) {
    field("schema", v.schema);
    field("name", v.name);
    field("kind", v.kind);
    field("estimatedRows", v.estimatedRows);
    field("columns", v.columns);
    field("primaryKey", v.primaryKey);
    field("foreignKeys", v.foreignKeys);
    field("oid", v.oid);
    field("indexes", v.indexes, kDefaulted);  // older boxes do not send it
};

}  // namespace

std::optional<QueryResult::ForeignKey> DBTable::foreignKey(std::string_view column) const {
    for (const DBForeignKey& key : foreignKeys) {
        // Multi-column keys are passed over, because one column alone does not identify the
        // referenced row. With a key on (a, b) followed by one on (a), asking for "a" gets the
        // second.
        if (key.columns.size() != 1 || key.columns.front() != column) continue;
        // Guards the front() call below, which is undefined on an empty vector.
        if (key.referencedColumns.empty()) return std::nullopt;
        return QueryResult::ForeignKey{key.referencedSchema, key.referencedTable, key.referencedColumns.front()};
    }
    return std::nullopt;
}

std::string_view rawText(DBTable::Kind kind) { return enumToName(kind, kTableKindNames); }
std::optional<DBTable::Kind> dbTableKindFromRaw(std::string_view text) { return enumFromName(text, kTableKindNames); }

void to_json(nlohmann::json& j, const DBTable::Kind& v) { encodeEnum(j, v, kTableKindNames); }
void from_json(const nlohmann::json& j, DBTable::Kind& v) {
    // An unknown kind falls back to Table, whereas dbTableKindFromRaw returns nothing for the same
    // text.
    decodeTolerantEnum(j, v, kTableKindNames, DBTable::Kind::Table);
}
void to_json(nlohmann::json& j, const DBTable& v) { encodeRecord(j, v, kDBTableFields); }
void from_json(const nlohmann::json& j, DBTable& v) {
    // Clears a reused object first, so that "indexes" missing from the input cannot leave an
    // earlier table's indexes behind.
    v = DBTable{};
    decodeRecord(j, v, kDBTableFields, "DBTable");
}

}  // namespace tolvan
