#pragma once
// A removal that waits for the user's confirmation: a worktree, a branch, a
// stash or a repository; whether it is forced (git refused the plain
// removal) and why. Plain value; `forced` and `reason` change while the
// dialog shows. The confirmation's question and explanation are worded
// here.

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include <QString>

#include "TolvanCore/git/GitRepo.h"
#include "TolvanCore/git/GitStash.h"
#include "TolvanCore/git/worktrees/GitWorktree.h"

namespace tolvan {
struct Project;
}

namespace tolvan::ui {

struct PendingRemoval {
    struct Branch {
        std::string repo;
        std::string name;
        bool operator==(const Branch&) const = default;
    };
    struct Stash {
        std::string checkout;
        GitStash stash;
        bool operator==(const Stash&) const = default;
    };
    using Target = std::variant<GitWorktree, Branch, Stash, GitRepo>;

    Target target;
    bool forced = false;
    std::optional<std::string> reason;

    std::string id() const;
    // The confirmation's title.
    QString question() const;
    // What goes and what stays. A repository also names the other projects
    // of `projects` that hold it, in their order, leaving out `leaveOut`
    // (the project the removal is asked from).
    QString explanation(const std::vector<Project>& projects, const std::optional<std::string>& leaveOut) const;
    bool operator==(const PendingRemoval&) const = default;
};

}  // namespace tolvan::ui
