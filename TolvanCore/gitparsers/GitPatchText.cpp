#include "TolvanCore/gitparsers/GitPatchText.h"

#include <algorithm>
#include <vector>

#include "TolvanCore/gitparsers/GitOutputText.h"

namespace tolvan {
namespace {

// Exact arithmetic for range ends: a start near the 64-bit limit plus its
// count must not wrap around and select a hunk by accident.
using Wide = __int128;

struct Hunk {
    std::size_t first = 0;  // index of its "@@ " line
    std::size_t end = 0;    // one past its last line
};

}  // namespace

std::optional<GitPatchText::Range> GitPatchText::range(std::string_view header, Side side) {
    const auto pieces = gitText::pieces(header, ' ');
    if (pieces.size() < 3) return std::nullopt;
    const std::string_view piece = gitText::dropFirstCharacter(pieces[side == Side::Old ? 1 : 2]);
    const auto numbers = gitText::pieces(piece, ',');
    if (numbers.empty()) return std::nullopt;
    const auto start = gitText::decimal(numbers[0]);
    if (!start) return std::nullopt;
    const auto count = numbers.size() >= 2 ? gitText::decimal(numbers[1]) : std::nullopt;
    return Range{*start, count.value_or(1)};
}

std::optional<std::string> GitPatchText::patch(std::string_view diff, Side side, std::int64_t start,
                                               std::int64_t count) {
    std::vector<std::string_view> lines;
    std::size_t from = 0;
    while (true) {
        const std::size_t lf = diff.find('\n', from);
        if (lf == std::string_view::npos) {
            lines.push_back(diff.substr(from));
            break;
        }
        lines.push_back(diff.substr(from, lf - from));
        from = lf + 1;
    }

    std::size_t headerEnd = lines.size();
    std::vector<Hunk> hunks;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (!lines[i].starts_with("@@ ")) continue;
        if (hunks.empty()) headerEnd = i;
        else hunks.back().end = i;
        hunks.push_back(Hunk{i, lines.size()});
    }

    const Wide wantStart = start;
    const Wide wantEnd = wantStart + std::max<std::int64_t>(count, 1);
    std::vector<std::string_view> out(lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(headerEnd));
    bool chosen = false;
    for (const Hunk& hunk : hunks) {
        const auto r = range(lines[hunk.first], side);
        if (!r) continue;
        const Wide hunkStart = r->start;
        const Wide hunkEnd = hunkStart + std::max<std::int64_t>(r->count, 1);
        if (!(hunkStart < wantEnd && wantStart < hunkEnd)) continue;
        chosen = true;
        out.insert(out.end(), lines.begin() + static_cast<std::ptrdiff_t>(hunk.first),
                   lines.begin() + static_cast<std::ptrdiff_t>(hunk.end));
    }
    if (!chosen) return std::nullopt;
    while (!out.empty() && out.back().empty()) out.pop_back();

    std::string text;
    for (const std::string_view line : out) text.append(line).push_back('\n');
    return text;
}

}  // namespace tolvan
