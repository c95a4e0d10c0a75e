#pragma once
// Where a database error's position points in the statement that failed:
// line, column and a short excerpt from that place on. Positions count code
// points from 1, as the database reports them, so the line and column match
// what the server meant even with emoji or combining marks before them.
// Pure function; any thread.

#include <cstdint>
#include <optional>

#include <QString>

namespace tolvan::ui {

struct ErrorLocation {
    int line = 1;
    int column = 1;
    QString excerpt;  // at most kExcerptLength code points, line breaks kept
    bool operator==(const ErrorLocation&) const = default;

    static constexpr int kExcerptLength = 40;

    // None when there is no statement or position, or the position lies
    // outside the statement.
    static std::optional<ErrorLocation> locate(const std::optional<QString>& sql,
                                               const std::optional<std::int64_t>& position);
};

}  // namespace tolvan::ui
