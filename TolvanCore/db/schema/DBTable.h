#pragma once
// One table or view of a database schema as the box reports it. Drivers fill
// the first seven fields; `oid` and `indexes` default to absent and empty.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "TolvanCore/db/schema/DBColumn.h"
#include "TolvanCore/db/schema/DBForeignKey.h"
#include "TolvanCore/db/schema/DBIndex.h"
#include "TolvanCore/query/QueryResult.h"

namespace tolvan {

struct DBTable {
    // Read tolerantly: a kind this version does not know reads as Table.
    enum class Kind : std::uint8_t { Table, View, MaterializedView, ForeignTable, PartitionedTable };

    std::string schema;
    std::string name;
    Kind kind = Kind::Table;
    std::optional<std::int64_t> estimatedRows;
    std::vector<DBColumn> columns;  // in table order
    std::vector<std::string> primaryKey;
    std::vector<DBForeignKey> foreignKeys;
    std::optional<std::uint32_t> oid;  // PostgreSQL's catalog id
    std::vector<DBIndex> indexes;

    // "schema.name", unquoted.
    std::string id() const { return schema + "." + name; }

    // Where a column points when it is the whole of a single-column foreign
    // key; the first such key decides, even when it names no referenced column.
    std::optional<QueryResult::ForeignKey> foreignKey(std::string_view column) const;

    bool operator==(const DBTable&) const = default;
};

// "table", "view", "materializedView", "foreignTable", "partitionedTable".
std::string_view rawText(DBTable::Kind kind);
// Exactly one of the raw texts; nothing otherwise (decoding is the tolerant path).
std::optional<DBTable::Kind> dbTableKindFromRaw(std::string_view text);

void to_json(nlohmann::json& j, const DBTable::Kind& v);
void from_json(const nlohmann::json& j, DBTable::Kind& v);
void to_json(nlohmann::json& j, const DBTable& v);
void from_json(const nlohmann::json& j, DBTable& v);

}  // namespace tolvan
