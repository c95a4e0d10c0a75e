#pragma once
// A rollback that waits for the user's confirmation: the checkout, the
// discard request, the name to show for what is rolled back and how many of
// the paths are new (added or untracked; none when not known). A hunk's
// rollback also carries the hunk as it was shown, so that it acts only while
// the box's diff still holds that very hunk. Plain value; the title and body
// of the confirmation are worded here.

#include <cstdint>
#include <optional>
#include <string>

#include <QString>

#include "TolvanCore/gitactions/GitStageRequest.h"
#include "TolvanCore/gitdiff/GitHunk.h"

namespace tolvan::ui {

struct PendingDiscard {
    std::string checkout;
    GitStageRequest request;
    std::optional<std::string> named;
    std::optional<std::int64_t> newFiles;  // "new" of the question: paths that are added or untracked
    std::optional<GitHunk> shown;

    std::string id() const;
    QString question() const;
    QString explanation() const;
    bool operator==(const PendingDiscard&) const = default;
};

}  // namespace tolvan::ui
