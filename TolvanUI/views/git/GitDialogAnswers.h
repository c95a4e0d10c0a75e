#pragma once
// What the window's Git dialogs and sheets call for the answers whose
// operations live in the window model's Git areas: each takes the record or
// the values the dialog presented, starts the operation and returns at once
// (the operation reports in the window's banner). An answer left empty
// does nothing. GUI thread only.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "TolvanCore/git/GitRepo.h"
#include "TolvanCore/git/GitStash.h"
#include "TolvanCore/gitactions/GitStashAction.h"
#include "TolvanUI/models/scope/questions/ConflictMerge.h"
#include "TolvanUI/models/scope/questions/CopyIgnoredDraft.h"
#include "TolvanUI/models/scope/questions/PendingPick.h"
#include "TolvanUI/models/scope/questions/PendingRemoval.h"

namespace tolvan::ui {

struct GitAreas;

struct GitDialogAnswers {
    // The cherry-pick or revert the user confirmed.
    std::function<void(PendingPick presented)> pick;
    // The removal the user confirmed; `confirmed` true runs it without
    // asking again (a refusal may come back as a forced question).
    std::function<void(PendingRemoval presented, bool confirmed)> remove;

    // The conflict merge window: write the result (again without the etag
    // check with `overwrite`), close it (`force` drops picked or typed work
    // without asking), and open it afresh from the disk and the three sides.
    std::function<void(ConflictMerge presented, bool overwrite)> applyConflictMerge;
    std::function<void(ConflictMerge presented, bool force)> cancelConflictMerge;
    std::function<void(std::string checkout, std::string path)> openConflictMerge;

    // Stash everything uncommitted of a checkout under `name` (as typed),
    // then load its stashes again, forced, whatever the outcome.
    std::function<void(std::string checkout, std::string name)> stash;
    // Apply, pop or drop the stash as the list showed it, then load the
    // checkout's stashes again, forced.
    std::function<void(std::string checkout, GitStash stash, GitStashAction action)> runStashAction;
    // Copy the chosen paths of the offer, in the offer's order.
    std::function<void(CopyIgnoredDraft draft, std::vector<std::string> paths)> copyIgnoredFiles;
    // Make a worktree of the repository (its main checkout path) on
    // `branch`, a new branch from `from` (none for HEAD) when `newBranch`.
    std::function<void(std::string repo, std::string branch, bool newBranch, std::optional<std::string> from)>
        makeWorktree;

    // Trust (with the fingerprint of the drivers asked about) or stop
    // trusting (without one) a repository's own filters and drivers.
    std::function<void(GitRepo repo, std::optional<std::string> fingerprint, bool trust)> setTrust;

    // The answers of a window: its model's own operations, holding the
    // model weakly.
    static GitDialogAnswers of(const GitAreas& areas);
};

}  // namespace tolvan::ui
