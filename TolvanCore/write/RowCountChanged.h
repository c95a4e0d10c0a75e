#pragma once
// The error of a write whose row count is not the one it must be: an applied
// preview that found another count, or a grid row that matched more or fewer
// than one row. Thrown by sessions after they rolled back, so nothing of the
// run was written. A value and an exception at once.

#include <cstdint>
#include <exception>
#include <optional>
#include <string>

#include "TolvanCore/query/QueryMode.h"

namespace tolvan {

struct RowCountChanged : std::exception {
    std::string message;

    RowCountChanged() = default;
    explicit RowCountChanged(std::string text) : message(std::move(text)) {}
    const char* what() const noexcept override { return message.c_str(); }
    bool operator==(const RowCountChanged& other) const { return message == other.message; }

    // "no count", "1 row", "12,345 rows": the number in the locale's integer
    // format with grouping. `locale` is an ICU locale id; none: the default.
    static std::string describe(std::optional<std::int64_t> count, const char* locale = nullptr);

    // The count check of a committing run against its preview: none when the
    // counts match (two absent counts match), else the error to throw.
    static std::optional<RowCountChanged> check(std::optional<std::int64_t> countNow,
                                                const QueryMode::CountCheck& expect, const char* locale = nullptr);

    // A grid statement that had to match one row and matched `matched` (≠ 1).
    static RowCountChanged gridRow(const std::string& label, std::int64_t matched);
};

}  // namespace tolvan
