/*
 * Converts a kept query result, its columns and their foreign keys to and from JSON. Each of the
 * three records has one field list that its encoder and decoder share, so a key cannot differ
 * between writing and reading.
 */
#include "TolvanCore/query/QueryResult.h"

#include "TolvanCore/json/RecordCoding.h"

namespace tolvan {
namespace {

// Generic in v, so the same list takes the const record being encoded and the mutable one being
// decoded.
constexpr auto kForeignKeyFields = [](auto& v, auto& field) {
    field("schema", v.schema);
    field("table", v.table);
    field("column", v.column);
};

// The last three members are optionals: a column with only a name and a type is a complete value.
constexpr auto kColumnFields = [](auto& v, auto& field) {
    field("name", v.name);
    field("type", v.type);
    field("references", v.references);
    field("sourceTable", v.sourceTable);
    field("sourceColumn", v.sourceColumn);
};

constexpr auto kQueryResultFields = [](auto& v, auto& field) {
    field("columns", v.columns);
    field("rows", v.rows);
    field("ranAt", v.ranAt);
    field("durationMs", v.durationMs);
};

}  // namespace

void to_json(nlohmann::json& j, const QueryResult::ForeignKey& v) { encodeRecord(j, v, kForeignKeyFields); }
void from_json(const nlohmann::json& j, QueryResult::ForeignKey& v) {
    decodeRecord(j, v, kForeignKeyFields, "QueryResult.ForeignKey");
}
void to_json(nlohmann::json& j, const QueryResult::Column& v) { encodeRecord(j, v, kColumnFields); }
void from_json(const nlohmann::json& j, QueryResult::Column& v) {
    decodeRecord(j, v, kColumnFields, "QueryResult.Column");
}
void to_json(nlohmann::json& j, const QueryResult& v) { encodeRecord(j, v, kQueryResultFields); }
void from_json(const nlohmann::json& j, QueryResult& v) { decodeRecord(j, v, kQueryResultFields, "QueryResult"); }

}  // namespace tolvan
