#pragma once
// What the grid tells its owner after each scroll: the rows now visible (at
// least one), and whether they came within 100 rows of the end of the rows
// it has, so the owner can load more. A grid without rows reports nothing.
// Pure; any thread.

#include <cstdint>
#include <optional>

namespace tolvan::ui {

struct GridScrollReport {
    static constexpr std::int64_t kNearEnd = 100;

    std::int64_t first = 0;
    std::int64_t end = 0;  // past the last visible row
    bool needMore = false;

    // `location` and `length` are the rows in the visible rectangle;
    // `rowCount` the result rows of the data.
    static std::optional<GridScrollReport> make(std::int64_t location, std::int64_t length, std::int64_t rowCount);

    bool operator==(const GridScrollReport&) const = default;
};

}  // namespace tolvan::ui
