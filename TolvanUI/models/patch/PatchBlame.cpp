/*
 * Builds the line lookup once from the runs, so finding a line's run later takes one hash lookup
 * and a bounds check.
 */
#include "TolvanUI/models/patch/PatchBlame.h"

#include <utility>

namespace tolvan::ui {

PatchBlame PatchBlame::of(std::vector<GitBlameRun> runs, bool truncated) {
    PatchBlame blame;
    blame.runs = std::move(runs);
    blame.truncated = truncated;
    for (std::size_t i = 0; i < blame.runs.size(); ++i)
        for (std::int64_t k = 0; k < blame.runs[i].count; ++k)
            blame.byLine[blame.runs[i].start + k] = static_cast<int>(i);
    return blame;
}

std::optional<int> PatchBlame::runIndex(std::int64_t line) const {
    const auto it = byLine.find(line);
    if (it == byLine.end() || it->second < 0 || it->second >= static_cast<int>(runs.size())) return std::nullopt;
    return it->second;
}

}  // namespace tolvan::ui
