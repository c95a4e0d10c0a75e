#pragma once
// One page of a table in display order, with the positions of its neighbours.
// Cells are cut to 4096 bytes; `clipped` rows count within this page.

#include <cstdint>
#include <optional>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "TolvanCore/browse/BrowsePosition.h"
#include "TolvanCore/query/CellRef.h"
#include "TolvanCore/query/QueryResult.h"

namespace tolvan {

struct BrowsePage {
    std::vector<QueryResult::Column> columns;
    std::vector<QueryResult::Row> rows;
    std::vector<CellRef> clipped;
    std::optional<BrowsePosition> next;      // absent at the end, or when it cannot be formed
    std::optional<BrowsePosition> previous;  // absent at the start, or when it cannot be formed
    std::optional<std::int64_t> estimatedRows;
    std::int64_t durationMs = 0;
    bool operator==(const BrowsePage&) const = default;
};

void to_json(nlohmann::json& j, const BrowsePage& v);
void from_json(const nlohmann::json& j, BrowsePage& v);

}  // namespace tolvan
