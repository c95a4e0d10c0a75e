#pragma once
// The Card, Go, View and Help entries of a project window's menu bar, made
// from its model each time a menu opens: titles that name what an entry
// acts on ("Reopen <card>", "Unflag"), the key the keymap gives each command
// now, and entries disabled where the command could not work. Without a
// model (no project window in front) every entry but Close Window is
// disabled. GUI thread only.

#include <vector>

#include "TolvanUI/models/files/CopyPath.h"
#include "TolvanUI/models/runtime/MenuItemData.h"
#include "TolvanUI/models/runtime/SidebarTab.h"

namespace tolvan::ui {

class CardOpeners;
class ProjectScope;
class WindowPreferences;
class Workspace;

class WorkspaceMenus {
public:
    // The id of the numbered card items; "card.number.3" shows the third card.
    static constexpr const char* kCardNumberPrefix = "card.number.";
    // The View menu's sidebar toggle (a fixed key, no keymap command).
    static constexpr const char* kSidebarToggle = "view.sidebar";
    // The Go menu's Go to Line: the editor command, run on the window's
    // focused text view.
    static constexpr const char* kGoToLine = "editor.goToLine";

    // What the menus are built from: the window's workspace, its project's
    // connections and folders, the connection commands act on, where a
    // card's path lies, the window's settings and the sidebar's tabs on offer.
    struct Window {
        const Workspace& workspace;
        const ProjectScope& scope;
        const CardOpeners& openers;
        CopyPath::Places places;
        const WindowPreferences& preferences;
        std::vector<SidebarTab> offeredTabs;
    };

    // Without a window, only what needs none can be chosen.
    static std::vector<MenuItemData> cardMenu(const Window* window);
    static std::vector<MenuItemData> goMenu(const Window* window);
    static std::vector<MenuItemData> viewItems(const Window* window, bool sidebarHidden);
    static std::vector<MenuItemData> helpItems(const Window* window);
};

}  // namespace tolvan::ui
