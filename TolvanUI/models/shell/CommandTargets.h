#pragma once
// What a window's Git keys and menu items act on: the checkout of the active
// card's repository (the card's own worktree when it shows one that is no
// agent's), else the checkout in use of the project's first repository; and
// the checkouts in use of the project's other repositories. Every answer is
// computed from the window model when asked; and whether the window asks
// something of its own, so commands wait. GUI thread only.

#include <optional>
#include <string>
#include <vector>

namespace tolvan::ui {

class AppModel;

// A checkout as the Git commands key it (a repository's id for its main
// checkout, else the worktree's id) and as menus name it.
struct CheckoutRef {
    std::string id;
    std::string name;
    bool operator==(const CheckoutRef&) const = default;
};

namespace CommandTargets {

// The window shows a sheet or question of its own (the shortcuts sheet, the
// language support sheet, a connection to pick, a Git question or draft):
// no command runs in it meanwhile.
bool isAskingSomething(const AppModel& model);

std::optional<CheckoutRef> gitTarget(const AppModel& model);
// In the project's order of repositories; empty without repositories.
std::vector<CheckoutRef> otherCheckouts(const AppModel& model);

}  // namespace CommandTargets
}  // namespace tolvan::ui
