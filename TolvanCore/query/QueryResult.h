#pragma once
// A query's result kept whole with an SQL card. Column is also the column
// record of the database API's result pages.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "TolvanCore/json/Timestamp.h"

namespace tolvan {

struct QueryResult {
    struct ForeignKey {
        std::string schema;
        std::string table;
        std::string column;
        bool operator==(const ForeignKey&) const = default;
    };

    struct Column {
        std::string name;
        std::string type;
        std::optional<ForeignKey> references;
        std::optional<std::uint32_t> sourceTable;
        std::optional<std::int64_t> sourceColumn;
        bool operator==(const Column&) const = default;
    };

    using Cell = std::optional<std::string>;  // none is SQL NULL, never the empty text
    using Row = std::vector<Cell>;

    std::vector<Column> columns;
    std::vector<Row> rows;
    Timestamp ranAt;
    std::int64_t durationMs = 0;
    bool operator==(const QueryResult&) const = default;
};

void to_json(nlohmann::json& j, const QueryResult::ForeignKey& v);
void from_json(const nlohmann::json& j, QueryResult::ForeignKey& v);
void to_json(nlohmann::json& j, const QueryResult::Column& v);
void from_json(const nlohmann::json& j, QueryResult::Column& v);
void to_json(nlohmann::json& j, const QueryResult& v);
void from_json(const nlohmann::json& j, QueryResult& v);

}  // namespace tolvan
