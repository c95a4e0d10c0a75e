#pragma once
// One table or view of a database schema as the box reports it.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "TolvanCore/records/DBColumn.h"
#include "TolvanCore/records/DBForeignKey.h"

namespace tolvan {

struct DBTable {
    enum class Kind : std::uint8_t { Table, View, MaterializedView, ForeignTable, PartitionedTable };

    std::string schema;
    std::string name;
    Kind kind = Kind::Table;
    std::optional<std::int64_t> estimatedRows;
    std::vector<DBColumn> columns;  // in table order
    std::vector<std::string> primaryKey;
    std::optional<std::uint32_t> oid;
    // Last so that tables built field by field without keys stay valid.
    std::vector<DBForeignKey> foreignKeys;

    bool operator==(const DBTable&) const = default;
};

void to_json(nlohmann::json& j, const DBTable::Kind& v);
void from_json(const nlohmann::json& j, DBTable::Kind& v);
void to_json(nlohmann::json& j, const DBTable& v);
void from_json(const nlohmann::json& j, DBTable& v);

}  // namespace tolvan
