#pragma once
// The blame the patch gutter shows beside new-side lines: the runs of lines
// that one commit last changed, and each new-side line number's run. Plain
// value; any thread.

#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

#include "TolvanCore/gitdiff/GitBlameRun.h"

namespace tolvan::ui {

struct PatchBlame {
    std::vector<GitBlameRun> runs;
    std::unordered_map<std::int64_t, int> byLine;  // new-side line -> index into runs
    bool truncated = false;

    // Maps every line of every run (start .. start + count - 1) to its run.
    static PatchBlame of(std::vector<GitBlameRun> runs, bool truncated = false);
    std::optional<int> runIndex(std::int64_t line) const;

    bool operator==(const PatchBlame&) const = default;
};

}  // namespace tolvan::ui
