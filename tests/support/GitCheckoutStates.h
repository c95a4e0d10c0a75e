#pragma once
// Every state a checkout can stop in or stand in, each made by the real git
// in a folder of its own: merges, rebases (both backends), cherry-picks and
// reverts stopped on conflicts, a stash apply that conflicts, a file
// deleted by either side, files added by one side, a file renamed on both
// sides, a detached HEAD, one detached at a tag, an interactive rebase at
// an edit stop, an unborn branch, a shallow clone, a sparse checkout, a
// moved submodule with changes inside and a bisect under way.
// The box's tests and the window's read the same repositories, so what one
// layer shows can be held against the other's.
//
// Each repository starts from a.txt (six numbered lines, "1" to "6") and
// keep.txt, committed as "base" on main; the forked states give line 3 of
// a.txt "main" on main and "side" on the other side.

#include <filesystem>
#include <functional>
#include <span>
#include <string>

#include "tests/support/GitSandbox.h"

namespace tolvan::testing {

struct GitCheckoutState {
    const char* name;
    // Makes the state in `dir`, which does not exist yet; a state that needs
    // a second repository (a clone's origin, a submodule's) makes it beside
    // `dir`.
    void (*make)(const GitSandbox& sandbox, const std::filesystem::path& dir);
};

// The folder name tests give a state: its name with dashes for spaces.
std::string gitCheckoutStateFolder(const std::string& state);

// The states in a fixed order: merge, rebase, rebase --apply, cherry-pick,
// revert, stash apply, deleted by one side, deleted by us, added by one
// side, renamed on both sides, detached, detached at a tag, edit stop,
// unborn, shallow, sparse, dirty submodule, bisect.
std::span<const GitCheckoutState> gitCheckoutStates();

// Makes every state, each in the folder `dirOf` names for its index, all at
// once: each state's git runs are its own, and most of the time is spent
// waiting for git to start.
void makeGitCheckoutStates(const GitSandbox& sandbox, const std::function<std::filesystem::path(std::size_t)>& dirOf);

// The same states, each made in a linked worktree at the folder `dirOf`
// names, whose main checkout ("<folder>-main" beside it) stands clean on
// the branch trunk: a state that needs a second repository (a clone's
// origin, a submodule's) still makes it as a plain repository.
void makeLinkedGitCheckoutStates(const GitSandbox& sandbox,
                                 const std::function<std::filesystem::path(std::size_t)>& dirOf);

}  // namespace tolvan::testing
