#pragma once
// What one grid cell shows: the value (none for NULL and DEFAULT), the
// staged edit of the cell and whether there is anything to show at all (a
// result row that is not in memory, or lacks the column, has nothing). Grid
// rows run over the result rows first, then over the new rows staged in the
// editor. Pure; GUI thread only as part of a grid.

#include <cstdint>
#include <optional>
#include <string>

#include "TolvanCore/write/CellEdit.h"

namespace tolvan {
struct GridEdits;
}

namespace tolvan::ui {

class GridData;

struct CellContent {
    std::optional<std::string> value;
    std::optional<CellEdit> edit;
    bool available = false;

    bool isDefault() const { return edit && edit->isDefault(); }

    static CellContent of(const GridData& data, const GridEdits& edits, std::int64_t row, std::int64_t index);
    // Whether the cell points at a row that can be opened: the owner opens
    // references, the column has one, and the result row is in memory with a
    // value there that is not NULL. Staged edits and new rows never count.
    static bool canOpenReference(const GridData& data, std::int64_t row, std::int64_t index, bool ownerOpens);

    bool operator==(const CellContent&) const = default;
};

}  // namespace tolvan::ui
