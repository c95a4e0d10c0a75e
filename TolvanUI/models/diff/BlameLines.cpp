/*
 * Copies a blame together with its line index, so that runAt() needs one map lookup instead of a
 * search through the runs.
 */
#include "TolvanUI/models/diff/BlameLines.h"

#include "TolvanCore/gitdiff/GitBlame.h"

namespace tolvan::ui {

BlameLines BlameLines::make(const GitBlame& blame) { return BlameLines{blame.runs, blame.runByLine(), blame.truncated}; }

const GitBlameRun* BlameLines::runAt(std::int64_t line) const {
    const auto found = byLine.find(line);
    // An index beyond the runs counts as no run. The pointer refers into `runs` and is valid only
    // while that vector is unchanged.
    return found == byLine.end() || found->second >= runs.size() ? nullptr : &runs[found->second];
}

}  // namespace tolvan::ui
