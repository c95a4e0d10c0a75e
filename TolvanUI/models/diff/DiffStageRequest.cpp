/*
 * Decides whether a request still fits a file's current diff: one without a hunk fits any, else
 * its sole path and an equal hunk must be there.
 */
#include "TolvanUI/models/diff/DiffStageRequest.h"

#include <algorithm>

#include "TolvanCore/gitdiff/GitFileDiff.h"

namespace tolvan::ui {

bool DiffStageRequest::matches(const GitFileDiff& current) const {
    if (!hunk) return true;
    if (request.paths.size() != 1 || current.path != request.paths.front()) return false;
    return std::find(current.hunks.begin(), current.hunks.end(), *hunk) != current.hunks.end();
}

}  // namespace tolvan::ui
