#pragma once
// What a committed grid write left in the database, handed to the card that
// owns the grid so it can put the rows in place without reloading. Rows are
// in result column order; a deleted row maps to an empty list. A plain
// value; any thread.

#include <cstdint>
#include <map>
#include <vector>

#include "TolvanCore/query/GridRows.h"

namespace tolvan::ui {

struct GridWritten {
    std::map<std::int64_t, GridRows::Row> updated;  // loaded row number to the row as stored
    std::vector<GridRows::Row> inserted;            // new rows as stored, in staging order
    std::int64_t durationMs = 0;
    std::int64_t changes = 0;  // staged changes the write carried
    std::int64_t asTyped = 0;  // entries of `inserted` that are the typed values, not read back
    bool operator==(const GridWritten&) const = default;
};

}  // namespace tolvan::ui
