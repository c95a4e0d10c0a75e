#pragma once
// A stage, unstage or discard that a diff card hands to the window: the
// box's request, and for a single hunk the hunk exactly as the card showed
// it (header, ranges and lines). The box finds a hunk by its line range, so
// the window acts only while the box's current diff of the file still holds
// an identical hunk (GitActions::hunkRefusal): a range that now covers other
// lines is not touched. Plain value; any thread.

#include <optional>

#include "TolvanCore/gitactions/GitStageRequest.h"
#include "TolvanCore/gitdiff/GitHunk.h"

namespace tolvan::ui {

struct DiffStageRequest {
    GitStageRequest request;
    std::optional<GitHunk> hunk;  // set exactly when request.hunk is

    bool operator==(const DiffStageRequest&) const = default;
};

}  // namespace tolvan::ui
