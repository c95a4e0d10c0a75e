#pragma once
// The palette's entries for the local branches of every repository of the
// window's project. Each says what choosing it does, which depends on where
// the branch stands: the checkout in use has it (open its changes, or its
// diff against the default branch), another worktree has it (work in or
// review that worktree), or nowhere (switch to it); without Git writes only
// the diff is offered. Starred branches come first. Built from one plain
// input per repository, so the palette's index can keep the entries while
// the inputs stay equal. The entries' actions hold the areas they act
// through weakly. GUI thread only.

#include <optional>
#include <string>
#include <vector>

#include "TolvanCore/git/GitRef.h"
#include "TolvanCore/git/GitRepo.h"
#include "TolvanCore/git/worktrees/GitWorktree.h"
#include "TolvanUI/models/runtime/PaletteItem.h"

namespace tolvan::ui {

class CardFactory;
class CardLookup;
class GitState;
class GitSteps;
class ProjectScope;

struct PaletteBranchEntries {
    // The window's areas the entries are read from and act through.
    struct Areas {
        const ProjectScope& projects;
        GitState& git;
        GitSteps& steps;
        CardFactory& cardFactory;
        CardLookup& cards;
    };

    // What one repository's entries are built from.
    struct Input {
        GitRepo repo;
        std::optional<std::vector<GitRef>> refs;  // none until loaded
        std::string checkout;                     // the checkout in use
        std::optional<std::string> current;       // its branch, when known
        std::optional<std::vector<GitWorktree>> worktrees;
        bool writes = false;
        std::vector<std::string> stars;  // in star order
        std::string defaultBranch;
        bool operator==(const Input&) const = default;
    };

    static Input input(const GitRepo& repo, const Areas& areas);
    static std::vector<Input> inputs(const Areas& areas);
    static std::vector<PaletteItem> items(const Areas& areas, const std::vector<Input>& inputs);
};

}  // namespace tolvan::ui
