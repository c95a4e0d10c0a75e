/*
 * Captures what a Git status showed when an error banner went up and tests later statuses against
 * that snapshot, with one rule per named state.
 */
#include "TolvanUI/models/scope/banners/BannerCause.h"

#include <algorithm>

#include "TolvanCore/git/status/GitStatus.h"

namespace tolvan::ui {

std::optional<BannerCause> BannerCause::seen(NamedGitState state, const std::string& checkout, const GitStatus& now) {
    BannerCause cause{state, checkout, now.head, {}};
    for (const GitStatusEntry& entry : now.conflicted()) cause.paths.push_back(entry.path);
    // Tests the snapshot against the very status it came from, so a state that status does not
    // show yields no cause.
    if (!cause.holds(now)) return std::nullopt;
    return cause;
}

bool BannerCause::holds(const GitStatus& status) const {
    switch (state) {
        case NamedGitState::UnknownAuthor: return status.head == head;
        // A missing count reads as 0, so ahead 2 with no behind count is not diverged.
        case NamedGitState::Diverged: return status.ahead.value_or(0) > 0 && status.behind.value_or(0) > 0;
        case NamedGitState::Conflicts: {
            const std::vector<GitStatusEntry> conflicted = status.conflicted();
            // One remembered path still in conflict is enough: of a and b, resolving a keeps the
            // cause. Conflicts in other files do not count, and with no paths the answer is false.
            return std::any_of(paths.begin(), paths.end(), [&](const std::string& path) {
                return std::any_of(conflicted.begin(), conflicted.end(),
                                   [&](const GitStatusEntry& entry) { return entry.path == path; });
            });
        }
    }
    return true;
}

}  // namespace tolvan::ui
