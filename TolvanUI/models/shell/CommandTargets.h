#pragma once
// What a window's Git keys and menu items act on: the checkout of the active
// card's repository (the card's own worktree when it shows one that is no
// agent's), else the checkout in use of the project's first repository; and
// the checkouts in use of the project's other repositories. Every answer is
// computed from the window's areas when asked; and whether the window asks
// something of its own, so commands wait. GUI thread only.

#include <optional>
#include <string>
#include <vector>

namespace tolvan::ui {

class GitQuestions;
class GitState;
class LanguageControls;
class ProjectScope;
class WindowPreferences;
class Workspace;

// A checkout as the Git commands key it (a repository's id for its main
// checkout, else the worktree's id) and as menus name it.
struct CheckoutRef {
    std::string id;
    std::string name;
    bool operator==(const CheckoutRef&) const = default;
};

namespace CommandTargets {

// What the targets are read from: the project's repositories, their loaded
// worktrees and checkouts in use, and the active card.
struct Window {
    const ProjectScope& scope;
    const GitState& git;
    const Workspace& workspace;
};

// The window shows a sheet or question of its own (the shortcuts sheet, the
// language support sheet, a connection to pick, a Git question or draft):
// no command runs in it meanwhile.
bool isAskingSomething(const WindowPreferences& preferences, const LanguageControls& languages,
                       const Workspace& workspace, const GitQuestions& questions);

std::optional<CheckoutRef> gitTarget(const Window& window);
// In the project's order of repositories; empty without repositories.
std::vector<CheckoutRef> otherCheckouts(const Window& window);

}  // namespace CommandTargets
}  // namespace tolvan::ui
