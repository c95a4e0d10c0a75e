#pragma once
// The menu bar's Git menu for a project window: the Git actions of the
// checkout its commands act on (the active card's, else the first
// repository's), each titled with that checkout and the commits to pull or
// push and carrying the keymap's keys; a line saying why an action cannot
// work; and a submenu per further repository, without keys. Entries stand
// for "<action>|<checkout>", which `parse` reads back. GUI thread only.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "TolvanUI/models/runtime/MenuItemData.h"
#include "TolvanUI/models/shell/CommandTargets.h"

namespace tolvan {
struct GitStash;
}

namespace tolvan::ui {

class Clock;

class GitMenu {
public:
    static constexpr const char* kSwitchBranch = "git.switchBranch";
    static constexpr const char* kCheckAgain = "git.checkAgain";

    // What the menu is built from: the window's Git targets, its clock and
    // whether this device may write with Git.
    struct Window {
        CommandTargets::Window targets;
        const Clock& clock;
        bool gitWritesAllowed = false;
    };
    // Without a window, the entries of a window without repositories.
    static std::vector<MenuItemData> items(const Window* window);

    struct Choice {
        QString action;  // "git.commit", "git.pull", ...: a Git action row's id, or one of the menu's own
        std::string checkout;
        bool operator==(const Choice&) const = default;
    };
    static QString idOf(const char* action, const std::string& checkout);
    // None for an id that is no Git menu entry.
    static std::optional<Choice> parse(const QString& id);

    // An entry of a stash's submenu: one of StashActions' ids, for the stash
    // at `index` of the checkout's list, which must still be the one with
    // `hash` when it is chosen.
    struct StashChoice {
        QString action;
        std::string checkout;
        std::int64_t index = 0;
        std::optional<std::string> hash;
        bool operator==(const StashChoice&) const = default;
    };
    static QString stashIdOf(const QString& action, const std::string& checkout, const GitStash& stash);
    static std::optional<StashChoice> parseStash(const QString& id);
};

}  // namespace tolvan::ui
