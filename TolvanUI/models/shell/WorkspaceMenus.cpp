#include "TolvanUI/models/shell/WorkspaceMenus.h"

#include <algorithm>

#include "TolvanCore/db/DBConnection.h"
#include "TolvanUI/models/cards/CardModel.h"
#include "TolvanUI/models/cards/WorkspaceCard.h"
#include "TolvanUI/models/files/CopyPath.h"
#include "TolvanUI/models/preferences/WindowPreferences.h"
#include "TolvanUI/models/runtime/KeyText.h"
#include "TolvanUI/models/runtime/KeymapStore.h"
#include "TolvanUI/models/scope/CardOpeners.h"
#include "TolvanUI/models/scope/ProjectScope.h"
#include "TolvanUI/models/shell/WindowCommands.h"
#include "TolvanUI/models/sidebar/SidebarTabs.h"
#include "TolvanUI/models/workspace/Workspace.h"

namespace tolvan::ui {
namespace {

MenuItemData workspaceMenusItem(const char* id, QString title, bool enabled) {
    return MenuItemData::action(QString::fromLatin1(id), std::move(title), enabled, KeyText::command(id));
}

MenuItemData workspaceMenusFixed(QString id, QString title, bool enabled, const char* key) {
    return MenuItemData::action(std::move(id), std::move(title), enabled, KeyText::chord(*KeyChord::fromLabel(key)));
}

}  // namespace

std::vector<MenuItemData> WorkspaceMenus::cardMenu(const Window* window) {
    const Workspace* workspace = window ? &window->workspace : nullptr;
    const auto active = workspace ? workspace->activeCard() : nullptr;
    const auto target = workspace ? workspace->commandCard() : nullptr;
    const std::size_t cards = workspace ? workspace->cards().size() : 0;
    std::vector<MenuItemData> items;

    QString sqlTitle = QStringLiteral("New SQL Card");
    if (window) {
        if (const auto id = window->openers.currentConnectionID()) {
            const auto& all = window->scope.allConnections();
            const auto it = std::find_if(all.begin(), all.end(), [&](const DBConnection& c) { return c.id == *id; });
            if (it != all.end()) sqlTitle = QStringLiteral("New SQL Card on %1").arg(QString::fromStdString(it->name));
        }
    }
    items.push_back(workspaceMenusItem("card.newSQL", sqlTitle, window != nullptr));
    items.push_back(workspaceMenusItem("card.newNote", QStringLiteral("New Note"), window != nullptr));
    // A shell command needs a folder to run in.
    const bool shell = window && (!window->scope.roots().empty() || !window->scope.repos().empty());
    items.push_back(workspaceMenusItem("card.newShell", QStringLiteral("New Shell Command…"), shell));
    items.push_back(workspaceMenusItem("workspace.new", QStringLiteral("New Workspace"), window != nullptr));
    items.push_back(MenuItemData::separator());

    items.push_back(workspaceMenusFixed(QString::fromLatin1(WindowCommands::kCloseCard),
                                        cards > 0 ? QStringLiteral("Close Card") : QStringLiteral("Close Window"),
                                        cards == 0 || target != nullptr, "Ctrl+W"));
    const bool closed = workspace && !workspace->closing().closed().empty();
    const QString reopen = closed ? QStringLiteral("Reopen %1").arg(workspace->closing().closed().back().title)
                                  : QStringLiteral("Reopen Closed Card");
    items.push_back(workspaceMenusItem("card.reopen", reopen, closed));
    items.push_back(MenuItemData::separator());

    items.push_back(workspaceMenusItem("card.flag",
                                       target && target->flagged() ? QStringLiteral("Unflag") : QStringLiteral("Flag"),
                                       target != nullptr));
    items.push_back(
        workspaceMenusItem("card.copyPath", QStringLiteral("Copy Path"),
                           window && CopyPath::activeCardPath(window->places, window->workspace).has_value()));
    items.push_back(workspaceMenusItem(
        "card.focusStack",
        workspace && !workspace->focusMode() ? QStringLiteral("Focus Card") : QStringLiteral("Stack Cards"),
        cards > 0));
    const bool inSplit = active && workspace->splitId() == active->id();
    items.push_back(workspaceMenusItem(
        "card.split", inSplit ? QStringLiteral("Back to the Left Column") : QStringLiteral("Open in Split"),
        cards >= 2 && active != nullptr));
    items.push_back(MenuItemData::separator());
    items.push_back(workspaceMenusItem("card.next", QStringLiteral("Next Card"), cards >= 2));
    items.push_back(workspaceMenusItem("card.previous", QStringLiteral("Previous Card"), cards >= 2));
    return items;
}

std::vector<MenuItemData> WorkspaceMenus::goMenu(const Window* window) {
    const bool palette = window != nullptr;
    std::vector<MenuItemData> items{
        workspaceMenusItem("go.search", QStringLiteral("Search…"), palette),
        workspaceMenusItem("go.actions", QStringLiteral("Actions…"), palette),
        workspaceMenusItem("go.file", QStringLiteral("Open File…"), palette),
        workspaceMenusItem("go.symbol", QStringLiteral("Go to Symbol…"), palette),
        workspaceMenusItem("go.table", QStringLiteral("Open Table…"), palette),
        workspaceMenusItem("go.findInFiles", QStringLiteral("Find in Files…"), palette),
        MenuItemData::separator(),
    };
    const std::vector<SidebarTab> offered = window ? window->offeredTabs : std::vector<SidebarTab>{};
    const struct {
        SidebarTab tab;
        const char* id;
    } tabs[] = {{SidebarTab::Git, "sidebar.repos"},
                {SidebarTab::Files, "sidebar.files"},
                {SidebarTab::Db, "sidebar.connections"},
                {SidebarTab::Stack, "sidebar.stack"}};
    for (const auto& [tab, id] : tabs) {
        const bool on = std::find(offered.begin(), offered.end(), tab) != offered.end();
        items.push_back(workspaceMenusItem(id, SidebarTabs::title(tab) + QStringLiteral(" in the Sidebar"), on));
    }
    items.push_back(MenuItemData::separator());
    const Workspace* workspace = window ? &window->workspace : nullptr;
    const bool switcher = workspace && !workspace->cards().empty();
    items.push_back(workspaceMenusItem("go.recent", QStringLiteral("Recent Cards"), switcher));
    items.push_back(workspaceMenusItem("go.recentBack", QStringLiteral("Recent Cards, Backwards"), switcher));
    items.push_back(MenuItemData::separator());
    items.push_back(workspaceMenusItem("go.back", QStringLiteral("Back"), window != nullptr));
    items.push_back(workspaceMenusItem("go.forward", QStringLiteral("Forward"), window != nullptr));
    items.push_back(workspaceMenusItem("go.definition", QStringLiteral("Go to Definition"), window != nullptr));
    // The editor's own command, here so that it can be found without its key.
    items.push_back(workspaceMenusItem(kGoToLine, QStringLiteral("Go to Line…"), window != nullptr));
    items.push_back(MenuItemData::separator());
    for (int n = 1; n <= 9; ++n) {
        const bool has = workspace && static_cast<int>(workspace->cards().size()) >= n;
        const QString title = has ? QStringLiteral("%1  %2").arg(n).arg(workspace->cards()[n - 1]->model().title())
                                  : QStringLiteral("Card %1").arg(n);
        const std::string key = "Ctrl+" + std::to_string(n);
        items.push_back(
            workspaceMenusFixed(QString::fromLatin1(kCardNumberPrefix) + QString::number(n), title, has, key.c_str()));
    }
    return items;
}

std::vector<MenuItemData> WorkspaceMenus::viewItems(const Window* window, bool sidebarHidden) {
    return {
        workspaceMenusFixed(QString::fromLatin1(kSidebarToggle),
                            window && sidebarHidden ? QStringLiteral("Show Sidebar") : QStringLiteral("Hide Sidebar"),
                            window != nullptr, "Super+Ctrl+S"),
        workspaceMenusItem("view.rail",
                           window && window->preferences.railHidden() ? QStringLiteral("Show Cards List")
                                                                      : QStringLiteral("Hide Cards List"),
                           window != nullptr),
    };
}

std::vector<MenuItemData> WorkspaceMenus::helpItems(const Window* window) {
    return {workspaceMenusItem("app.shortcuts", QStringLiteral("Keyboard Shortcuts"), window != nullptr)};
}

}  // namespace tolvan::ui
