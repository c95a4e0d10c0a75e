#pragma once
// One entry of a file's patch in display order, before it is laid out: a
// hunk header, a diff line, a revealed context line, the expander of a gap's
// hidden lines, or the note that the box cut the diff short. Plain value.

#include <cstdint>
#include <optional>

namespace tolvan::ui {

struct PatchItem {
    enum class Kind : std::uint8_t { Header, Line, Context, Expander, Truncated };

    Kind kind = Kind::Truncated;
    int hunk = 0;                        // Header, Line
    bool collapsed = false;              // Header
    int lines = 0;                       // Header: the hunk's line count
    int index = 0;                       // Line: index within the hunk
    std::int64_t newLine = 0;            // Context
    std::int64_t oldLine = 0;            // Context
    int gap = 0;                         // Expander
    std::optional<std::int64_t> hidden;  // Expander: none when the file's end is unknown
    bool canDown = false;                // Expander
    bool canUp = false;                  // Expander

    static PatchItem header(int hunk, bool collapsed, int lines) {
        PatchItem i{Kind::Header};
        i.hunk = hunk;
        i.collapsed = collapsed;
        i.lines = lines;
        return i;
    }
    static PatchItem line(int hunk, int index) {
        PatchItem i{Kind::Line};
        i.hunk = hunk;
        i.index = index;
        return i;
    }
    static PatchItem context(std::int64_t newLine, std::int64_t oldLine) {
        PatchItem i{Kind::Context};
        i.newLine = newLine;
        i.oldLine = oldLine;
        return i;
    }
    static PatchItem expander(int gap, std::optional<std::int64_t> hidden, bool canDown, bool canUp) {
        PatchItem i{Kind::Expander};
        i.gap = gap;
        i.hidden = hidden;
        i.canDown = canDown;
        i.canUp = canUp;
        return i;
    }
    static PatchItem truncated() { return PatchItem{Kind::Truncated}; }

    bool operator==(const PatchItem&) const = default;
};

}  // namespace tolvan::ui
