#pragma once
// The Card, Go, View and Help entries of a project window's menu bar, made
// from its model each time a menu opens: titles that name what an entry
// acts on ("Reopen <card>", "Unflag"), the key the keymap gives each command
// now, and entries disabled where the command could not work. Without a
// model (no project window in front) every entry but Close Window is
// disabled. GUI thread only.

#include <vector>

#include "TolvanUI/models/runtime/MenuItemData.h"

namespace tolvan::ui {

class AppModel;

class WorkspaceMenus {
public:
    // The id of the numbered card items; "card.number.3" shows the third card.
    static constexpr const char* kCardNumberPrefix = "card.number.";
    // The View menu's sidebar toggle (a fixed key, no keymap command).
    static constexpr const char* kSidebarToggle = "view.sidebar";
    // The Go menu's Go to Line: the editor command, run on the window's
    // focused text view.
    static constexpr const char* kGoToLine = "editor.goToLine";

    static std::vector<MenuItemData> cardMenu(const AppModel* model);
    static std::vector<MenuItemData> goMenu(const AppModel* model);
    static std::vector<MenuItemData> viewItems(const AppModel* model, bool sidebarHidden);
    static std::vector<MenuItemData> helpItems(const AppModel* model);
};

}  // namespace tolvan::ui
