#pragma once
// The text a copy of the grid's cell range puts on the clipboard: one line
// per result row of the range that is in memory (new rows and rows not in
// memory are left out), the values of the range's data columns joined by a
// tab, "NULL" for NULL, an empty field for a column the row lacks, and tabs
// and line feeds inside a value as spaces. No header line. Pure; any thread.

#include <cstdint>
#include <vector>

#include <QString>

namespace tolvan::ui {

class GridData;

struct GridRangeText {
    static QString make(const GridData& data, std::int64_t top, std::int64_t bottom,
                        const std::vector<std::int64_t>& indexes);
};

}  // namespace tolvan::ui
