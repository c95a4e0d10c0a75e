#pragma once
// The last rows of a statement's result, oldest first, with whole cells: a
// tail leaves no buffer behind to fetch a cut cell from. `clipped` lists cut
// cells (row numbers over the whole result) for a box that cuts them
// anyway; this one never does, and leaves it absent.

#include <cstdint>
#include <optional>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "TolvanCore/query/CellRef.h"
#include "TolvanCore/query/QueryResult.h"

namespace tolvan {

struct TailPage {
    std::vector<QueryResult::Column> columns;
    std::vector<QueryResult::Row> rows;
    std::int64_t totalRows = 0;  // rows the statement produced in all
    std::int64_t firstRow = 0;   // 0-based number of rows[0]: totalRows minus the rows held
    std::int64_t durationMs = 0;
    std::optional<std::vector<CellRef>> clipped;
    bool operator==(const TailPage&) const = default;
};

void to_json(nlohmann::json& j, const TailPage& v);
void from_json(const nlohmann::json& j, TailPage& v);

}  // namespace tolvan
