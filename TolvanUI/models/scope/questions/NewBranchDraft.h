#pragma once
// The new-branch sheet's draft: the checkout, the start point (none for the
// checkout's HEAD) and whether the branch goes into a new worktree. Plain
// value; `worktree` is edited while the sheet shows.

#include <optional>
#include <string>

namespace tolvan::ui {

struct NewBranchDraft {
    std::string checkout;
    std::optional<std::string> from;
    bool worktree = false;

    std::string id() const { return checkout + " " + from.value_or("HEAD"); }
    bool operator==(const NewBranchDraft&) const = default;
};

}  // namespace tolvan::ui
