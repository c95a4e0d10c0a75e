/*
 * Builds menu entries from a table of rows, where each row names a command, its menu, a section
 * and a function that works out title and enabled state. The public builders ask for the sections
 * they want in order and add separators and the fixed-key entries around them. The table is made
 * once, but its functions run at every build, so entries follow the window's present state. A null
 * window is passed all the way down, and each function copes with it.
 */
#include "TolvanUI/models/shell/WorkspaceMenus.h"

#include <algorithm>
#include <functional>
#include <string>

#include "TolvanCore/db/DBConnection.h"
#include "TolvanUI/models/cards/CardModel.h"
#include "TolvanUI/models/cards/WorkspaceCard.h"
#include "TolvanUI/models/files/CopyPath.h"
#include "TolvanUI/models/preferences/WindowPreferences.h"
#include "TolvanUI/models/runtime/keys/KeyText.h"
#include "TolvanUI/models/runtime/keys/KeymapStore.h"
#include "TolvanUI/models/scope/CardOpeners.h"
#include "TolvanUI/models/scope/ProjectScope.h"
#include "TolvanUI/models/shell/WindowCommands.h"
#include "TolvanUI/models/sidebar/SidebarTabs.h"
#include "TolvanUI/models/workspace/Workspace.h"

namespace tolvan::ui {
namespace {

using WorkspaceMenusWindow = WorkspaceMenus::Window;

// The key must be a label that KeyChord can read, because the result is dereferenced unchecked.
MenuItemData workspaceMenusFixed(QString id, QString title, bool enabled, const char* key) {
    return MenuItemData::action(std::move(id), std::move(title), enabled, KeyText::chord(*KeyChord::fromLabel(key)));
}

// A window command's menu item as the window stands now.
struct WorkspaceMenusLook {
    QString title;
    bool enabled = false;
};
using WorkspaceMenusLookOf = std::function<WorkspaceMenusLook(const WorkspaceMenusWindow*)>;

// No window counts as no cards, so callers can compare the number without a null check of their
// own.
std::size_t workspaceMenusCards(const WorkspaceMenusWindow* window) {
    return window ? window->workspace.cards().size() : 0;
}

// The looks a window command's row names (its <look> column): its title and
// when it can be chosen.
struct WorkspaceMenusLooks {
    // This title, in any project window.
    static WorkspaceMenusLookOf titled(const char* title) {
        // The function keeps the pointer, not the text, and lives as long as the static table;
        // pass a string literal.
        return [title](const WorkspaceMenusWindow* window) {
            return WorkspaceMenusLook{QString::fromUtf8(title), window != nullptr};
        };
    }
    // This title, once the workspace holds a card.
    static WorkspaceMenusLookOf withCards(const char* title) {
        return [title](const WorkspaceMenusWindow* window) {
            return WorkspaceMenusLook{QString::fromUtf8(title), workspaceMenusCards(window) > 0};
        };
    }
    // This title, once there are two cards to step between.
    static WorkspaceMenusLookOf twoCards(const char* title) {
        return [title](const WorkspaceMenusWindow* window) {
            return WorkspaceMenusLook{QString::fromUtf8(title), workspaceMenusCards(window) >= 2};
        };
    }
    // The tab's name, while the sidebar offers it.
    static WorkspaceMenusLookOf tab(SidebarTab tab) {
        return [tab](const WorkspaceMenusWindow* window) {
            // Without a window the offered list is empty, so the entry keeps its title but is
            // disabled.
            const std::vector<SidebarTab> offered = window ? window->offeredTabs : std::vector<SidebarTab>{};
            return WorkspaceMenusLook{SidebarTabs::title(tab) + QStringLiteral(" in the Sidebar"),
                                      std::find(offered.begin(), offered.end(), tab) != offered.end()};
        };
    }
    // In no menu.
    static WorkspaceMenusLookOf none() { return {}; }

    // The title names the current connection if the project still lists it. With no current
    // connection, or an id not found in the list, the plain title stays and the entry can still be
    // chosen.
    static WorkspaceMenusLookOf newSQL() {
        return [](const WorkspaceMenusWindow* window) {
            QString title = QStringLiteral("New SQL Card");
            if (window) {
                if (const auto id = window->openers.currentConnectionID()) {
                    const auto& all = window->scope.allConnections();
                    const auto it =
                        std::find_if(all.begin(), all.end(), [&](const DBConnection& c) { return c.id == *id; });
                    if (it != all.end())
                        title = QStringLiteral("New SQL Card on %1").arg(QString::fromStdString(it->name));
                }
            }
            return WorkspaceMenusLook{title, window != nullptr};
        };
    }
    // A shell command needs a folder to run in.
    static WorkspaceMenusLookOf newShell() {
        return [](const WorkspaceMenusWindow* window) {
            return WorkspaceMenusLook{QStringLiteral("New Shell Command…"),
                                      window && (!window->scope.roots().empty() || !window->scope.repos().empty())};
        };
    }
    // Takes its title from the last entry of the closed list: with Notes and then Log in it, the
    // entry reads "Reopen Log". The emptiness test must come first, since back() on an empty list
    // is undefined.
    static WorkspaceMenusLookOf reopen() {
        return [](const WorkspaceMenusWindow* window) {
            const Workspace* workspace = window ? &window->workspace : nullptr;
            const bool closed = workspace && !workspace->closing().closed().empty();
            return WorkspaceMenusLook{closed
                                          ? QStringLiteral("Reopen %1").arg(workspace->closing().closed().back().title)
                                          : QStringLiteral("Reopen Closed Card"),
                                      closed};
        };
    }
    // Follows the workspace's command card, as Close Card does, and not the active card that split
    // looks at. Without such a card it reads "Flag" and is disabled.
    static WorkspaceMenusLookOf flag() {
        return [](const WorkspaceMenusWindow* window) {
            const auto target = window ? window->workspace.commandCard() : nullptr;
            return WorkspaceMenusLook{target && target->flagged() ? QStringLiteral("Unflag") : QStringLiteral("Flag"),
                                      target != nullptr};
        };
    }
    // Enabled exactly when a path can be found for the active card, so a card without one leaves
    // the entry disabled.
    static WorkspaceMenusLookOf copyPath() {
        return [](const WorkspaceMenusWindow* window) {
            return WorkspaceMenusLook{
                QStringLiteral("Copy Path"),
                window && CopyPath::activeCardPath(window->places, window->workspace).has_value()};
        };
    }
    static WorkspaceMenusLookOf focusStack() {
        return [](const WorkspaceMenusWindow* window) {
            return WorkspaceMenusLook{
                window && !window->workspace.focusMode() ? QStringLiteral("Focus Card") : QStringLiteral("Stack Cards"),
                workspaceMenusCards(window) > 0};
        };
    }
    static WorkspaceMenusLookOf split() {
        return [](const WorkspaceMenusWindow* window) {
            const auto active = window ? window->workspace.activeCard() : nullptr;
            // The entry offers the way back only if the active card is itself the one in the
            // split; with another card active it reads "Open in Split".
            const bool inSplit = active && window->workspace.splitId() == active->id();
            return WorkspaceMenusLook{
                inSplit ? QStringLiteral("Back to the Left Column") : QStringLiteral("Open in Split"),
                workspaceMenusCards(window) >= 2 && active != nullptr};
        };
    }
    // Needs a window but no cards, so the list can be hidden or shown in an empty workspace.
    static WorkspaceMenusLookOf rail() {
        return [](const WorkspaceMenusWindow* window) {
            return WorkspaceMenusLook{window && window->preferences.railHidden() ? QStringLiteral("Show Cards List")
                                                                                 : QStringLiteral("Hide Cards List"),
                                      window != nullptr};
        };
    }
};

// The names must match the menu column of KeyCommandRows.inc, which the macro pastes in behind
// WorkspaceMenusPlace.
enum class WorkspaceMenusPlace { Card, Go, View, Help, None };

// The section is a run within one menu. A row whose section no builder asks for, such as 4 in the
// Card menu, appears nowhere.
struct WorkspaceMenusRow {
    const char* id;
    WorkspaceMenusPlace menu;
    int section;
    WorkspaceMenusLookOf look;
};

// The macro keeps four columns of the shared rows and ignores title, group, key and run, so a menu
// title comes from the look column. Sharing one static table works because it holds functions and
// no window state.
const std::vector<WorkspaceMenusRow>& workspaceMenusRows() {
    static const std::vector<WorkspaceMenusRow> rows{
#define TOLVAN_WINDOW_COMMAND(id, title, group, key, menu, section, look, run) \
    {id, WorkspaceMenusPlace::menu, section, WorkspaceMenusLooks::look},
#include "TolvanCore/workspace/KeyCommandRows.inc"
#undef TOLVAN_WINDOW_COMMAND
    };
    return rows;
}

// The items of one run of a menu, in the rows' order.
void workspaceMenusAppend(std::vector<MenuItemData>& items, WorkspaceMenusPlace menu, int section,
                          const WorkspaceMenusWindow* window) {
    for (const WorkspaceMenusRow& row : workspaceMenusRows()) {
        // This test also guards the call below: none() gives an empty function, which would throw
        // if called, and no builder asks for the None place.
        if (row.menu != menu || row.section != section) continue;
        WorkspaceMenusLook look = row.look(window);
        items.push_back(MenuItemData::action(QString::fromLatin1(row.id), std::move(look.title), look.enabled,
                                             KeyText::command(row.id)));
    }
}

}  // namespace

std::vector<MenuItemData> WorkspaceMenus::cardMenu(const Window* window) {
    const Workspace* workspace = window ? &window->workspace : nullptr;
    const auto target = workspace ? workspace->commandCard() : nullptr;
    // The count decides what the close entry means. With no cards, or no window, it is "Close
    // Window" and enabled; with two cards but no command card it is "Close Card" and disabled.
    const std::size_t cards = workspaceMenusCards(window);
    std::vector<MenuItemData> items;
    workspaceMenusAppend(items, WorkspaceMenusPlace::Card, 0, window);
    items.push_back(MenuItemData::separator());
    // Close Card, a fixed key, no keymap command.
    items.push_back(workspaceMenusFixed(QString::fromLatin1(WindowCommands::kCloseCard),
                                        cards > 0 ? QStringLiteral("Close Card") : QStringLiteral("Close Window"),
                                        cards == 0 || target != nullptr, "Ctrl+W"));
    workspaceMenusAppend(items, WorkspaceMenusPlace::Card, 1, window);
    items.push_back(MenuItemData::separator());
    workspaceMenusAppend(items, WorkspaceMenusPlace::Card, 2, window);
    items.push_back(MenuItemData::separator());
    workspaceMenusAppend(items, WorkspaceMenusPlace::Card, 3, window);
    return items;
}

std::vector<MenuItemData> WorkspaceMenus::goMenu(const Window* window) {
    std::vector<MenuItemData> items;
    // Each section ends with a separator, the last one included, which sets the numbered cards
    // apart from the commands above.
    for (int section = 0; section < 4; ++section) {
        workspaceMenusAppend(items, WorkspaceMenusPlace::Go, section, window);
        // The editor's own command, here so that it can be found without its key.
        if (section == 3)
            items.push_back(MenuItemData::action(QString::fromLatin1(kGoToLine), QStringLiteral("Go to Line…"),
                                                 window != nullptr, KeyText::command(kGoToLine)));
        items.push_back(MenuItemData::separator());
    }
    const Workspace* workspace = window ? &window->workspace : nullptr;
    // Nine entries are always made, so the menu keeps its length. With three cards, n = 3 shows
    // the title of cards()[2], while n = 4 reads "Card 4" and is disabled.
    for (int n = 1; n <= 9; ++n) {
        const bool has = workspace && static_cast<int>(workspace->cards().size()) >= n;
        // The test of has guards both the null workspace and the index. The card's title is filled
        // in last, so a "%1" within it is not taken for a placeholder.
        const QString title = has ? QStringLiteral("%1  %2").arg(n).arg(workspace->cards()[n - 1]->model().title())
                                  : QStringLiteral("Card %1").arg(n);
        const std::string key = "Ctrl+" + std::to_string(n);
        items.push_back(
            workspaceMenusFixed(QString::fromLatin1(kCardNumberPrefix) + QString::number(n), title, has, key.c_str()));
    }
    return items;
}

// Whether the sidebar is hidden is passed in, as Window does not hold it. The toggle comes first,
// then the rows of View section 0, the one section this menu reads.
std::vector<MenuItemData> WorkspaceMenus::viewItems(const Window* window, bool sidebarHidden) {
    std::vector<MenuItemData> items{
        workspaceMenusFixed(QString::fromLatin1(kSidebarToggle),
                            window && sidebarHidden ? QStringLiteral("Show Sidebar") : QStringLiteral("Hide Sidebar"),
                            window != nullptr, "Super+Ctrl+S"),
    };
    workspaceMenusAppend(items, WorkspaceMenusPlace::View, 0, window);
    return items;
}

// Reads Help section 0 alone; a Help row with another section number would not be listed.
std::vector<MenuItemData> WorkspaceMenus::helpItems(const Window* window) {
    std::vector<MenuItemData> items;
    workspaceMenusAppend(items, WorkspaceMenusPlace::Help, 0, window);
    return items;
}

}  // namespace tolvan::ui
