#pragma once
// Grids of numbered rows for the grid tests: columns of given names and
// types, rows numbered from a start, and a grid of whole loaded pages.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "TolvanUI/models/grid/GridData.h"

namespace tolvan::ui::testing {

using Row = GridData::Row;

inline std::vector<QueryResult::Column> gridDataTestColumns(
    std::vector<std::pair<std::string, std::string>> namesAndTypes) {
    std::vector<QueryResult::Column> out;
    for (auto& [name, type] : namesAndTypes)
        out.push_back(QueryResult::Column{name, type, std::nullopt, std::nullopt, std::nullopt});
    return out;
}

inline std::vector<Row> numberedRows(std::int64_t from, std::int64_t count) {
    std::vector<Row> rows;
    for (std::int64_t i = 0; i < count; ++i) rows.push_back(Row{std::to_string(from + i)});
    return rows;
}

// A grid of `pages` pages of 500 rows, each loaded.
inline GridData pagedGrid(std::int64_t pages) {
    GridData grid(gridDataTestColumns({{"id", "int8"}}), numberedRows(0, 500), {});
    for (std::int64_t p = 1; p < pages; ++p) grid.appendPage(numberedRows(p * 500, 500), {}, p * 500);
    return grid;
}

}  // namespace tolvan::ui::testing
