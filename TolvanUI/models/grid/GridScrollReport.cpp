/*
 * Turns the visible rows into a report for the grid's owner.
 */
#include "TolvanUI/models/grid/GridScrollReport.h"

#include <algorithm>

namespace tolvan::ui {

std::optional<GridScrollReport> GridScrollReport::make(std::int64_t location, std::int64_t length,
                                                       std::int64_t rowCount) {
    if (rowCount <= 0) return std::nullopt;
    GridScrollReport report;
    report.first = location;
    report.end = location + std::max<std::int64_t>(length, 1);
    // With 1000 rows, 870 + 30 reaches 900 and asks for more; 869 + 30 does not.
    report.needMore = location + length >= rowCount - kNearEnd;
    return report;
}

}  // namespace tolvan::ui
