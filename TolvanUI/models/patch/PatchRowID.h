#pragma once
// The identity of a patch document row by what it shows, not where it
// stands, so a view keeps its place and caret when a file's documents are
// rebuilt. Plain value; any thread.

#include <cstddef>
#include <cstdint>
#include <functional>

namespace tolvan::ui {

struct PatchRowID {
    enum class Kind : std::uint8_t { Header, Line, Context, Expander, Filler, Truncated };

    Kind kind = Kind::Truncated;
    std::int64_t first = 0;   // hunk, new-side line number, gap or filler number
    std::int64_t second = 0;  // line index within the hunk (Line only)

    static PatchRowID header(std::int64_t hunk) { return {Kind::Header, hunk, 0}; }
    static PatchRowID line(std::int64_t hunk, std::int64_t index) { return {Kind::Line, hunk, index}; }
    static PatchRowID context(std::int64_t newLine) { return {Kind::Context, newLine, 0}; }
    static PatchRowID expander(std::int64_t gap) { return {Kind::Expander, gap, 0}; }
    static PatchRowID filler(std::int64_t number) { return {Kind::Filler, number, 0}; }
    static PatchRowID truncated() { return {Kind::Truncated, 0, 0}; }

    bool operator==(const PatchRowID&) const = default;
};

}  // namespace tolvan::ui

template <>
struct std::hash<tolvan::ui::PatchRowID> {
    std::size_t operator()(const tolvan::ui::PatchRowID& id) const noexcept {
        std::size_t h = static_cast<std::size_t>(id.kind);
        h = h * 0x9E3779B97F4A7C15ull ^ static_cast<std::size_t>(id.first);
        h = h * 0x9E3779B97F4A7C15ull ^ static_cast<std::size_t>(id.second);
        return h;
    }
};
