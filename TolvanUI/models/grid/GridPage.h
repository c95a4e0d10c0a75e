#pragma once
// One page of grid rows as a page fetch answers it: the rows of exactly the
// asked range and the cells the box cut short, numbered as absolute grid rows.
// A plain value; any thread.

#include <vector>

#include "TolvanCore/query/CellRef.h"
#include "TolvanCore/query/GridRows.h"

namespace tolvan::ui {

struct GridPage {
    std::vector<GridRows::Row> rows;
    std::vector<CellRef> clipped;
    bool operator==(const GridPage&) const = default;
};

}  // namespace tolvan::ui
