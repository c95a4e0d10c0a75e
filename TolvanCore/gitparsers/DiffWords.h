#pragma once
// Finds, inside changed lines, the words that actually changed, so a diff
// view can highlight them over the whole-line colour: each removed line is
// paired with the added line that replaced it, and lines that changed too
// much get no word highlights. Offsets are UTF-16 code units of the line's
// text, as a view indexes it. Pure; any thread.

#include <cstddef>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "TolvanCore/gitdiff/GitDiffLine.h"

namespace tolvan {

struct DiffWords {
    // A half-open stretch [start, end) of UTF-16 code units.
    struct Range {
        std::size_t start = 0;
        std::size_t end = 0;
        bool operator==(const Range&) const = default;
    };
    using Ranges = std::vector<Range>;

    // One range list per line of the hunk, in its order; empty for context
    // lines, unpaired lines and pairs that changed too much (or a line of
    // 2000 code units or more).
    static std::vector<Ranges> lines(const std::vector<GitDiffLine>& hunkLines);

    // The changed stretches of both texts, or none when more than `limit` of
    // all their code units would be highlighted.
    static std::optional<std::pair<Ranges, Ranges>> diff(std::u16string_view oldText, std::u16string_view newText,
                                                         double limit);

    // (removed index, added index) pairs: each run of removed lines with the
    // run of added lines right after it, first with first.
    static std::vector<std::pair<std::size_t, std::size_t>> pairs(const std::vector<GitDiffLine::Kind>& kinds);
};

}  // namespace tolvan
