#pragma once
// The last state of the open workspace that the box is known to hold, and the
// change test that decides between saving and asking the box for a newer
// revision. Plain value; pure; any thread.

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "TolvanCore/json/Uuid.h"
#include "TolvanCore/workspace/Card.h"
#include "TolvanCore/workspace/WorkspaceLayout.h"

namespace tolvan {
struct Investigation;
}  // namespace tolvan

namespace tolvan::ui {

struct SavedState {
    std::optional<std::vector<Card>> cards;  // none: nothing is recorded as saved
    std::optional<WorkspaceLayout> layout;
    std::optional<std::string> note;
    std::optional<std::map<std::string, std::string>> worktrees;

    static SavedState of(const Investigation& snapshot);

    // Whether `snapshot` differs from this state in cards, layout, note or
    // worktrees; title, dates, revision and project never count. Cards whose
    // id is in `carried` are left out on both sides: they are written back
    // exactly as they were read, so they can never be a change made here.
    bool changedBy(const Investigation& snapshot, const std::set<Uuid>& carried = {}) const;

    bool operator==(const SavedState&) const = default;
};

}  // namespace tolvan::ui
