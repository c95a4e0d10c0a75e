#pragma once
// Builds the patch that stages, unstages or discards one hunk: the file's
// header lines and every whole hunk of git's diff whose range on one side
// overlaps the range the client saw. Hunks are chosen by overlap, never by
// equality, so a hunk that moved since the client read the diff is still
// found; no line inside a hunk is changed. Pure; any thread.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tolvan {

struct GitPatchText {
    enum class Side { Old, New };

    struct Range {
        std::int64_t start = 0;
        std::int64_t count = 0;
        bool operator==(const Range&) const = default;
    };

    // The patch text, ending with one line feed, or none when no hunk of
    // `diff` overlaps [start, start + max(count, 1)) on `side`.
    static std::optional<std::string> patch(std::string_view diff, Side side, std::int64_t start, std::int64_t count);

    // One side's range of a hunk header ("@@ -12,7 +14,9 @@"); none when the
    // header has no readable start on that side. A missing count is 1.
    static std::optional<Range> range(std::string_view header, Side side);
};

}  // namespace tolvan
