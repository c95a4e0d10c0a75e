/*
 * Builds the menu bar afresh from one AppMenuState snapshot and keeps nothing between calls. The
 * menus are appended in the order they show, and Server is the one that can be absent. Card, View,
 * Go, Git and Help take their entries ready-made from the snapshot; an empty list is replaced by
 * what WorkspaceMenus or GitMenu gives for a null window. View and Help then get entries of their
 * own at the end, whichever list was taken.
 */
#include "TolvanUI/models/shell/AppMenus.h"

#include <string_view>

#include "TolvanCore/workspace/KeyChord.h"
#include "TolvanUI/models/connections/ConnectionFiles.h"
#include "TolvanUI/models/runtime/keys/KeyText.h"
#include "TolvanUI/models/shell/AppShortcuts.h"
#include "TolvanUI/models/shell/GitMenu.h"
#include "TolvanUI/models/shell/WorkspaceMenus.h"

namespace tolvan::ui {

// The Connections menu's rows are the commands the connections files run.
static_assert(std::string_view(AppMenus::kExportConnections) == ConnectionFiles::kExportCommand);
// string_view compares the characters; comparing the two pointers would compare addresses.
// Changing an id on one side alone stops the build here, rather than leaving a menu row whose id
// the other class does not know.
static_assert(std::string_view(AppMenus::kImportConnections) == ConnectionFiles::kImportCommand);

// Zero and negative counts drop the number, so the snapshot's default of 0 never shows as "(0)".
QString AppMenus::devicesTitle(int deviceCount) {
    if (deviceCount <= 0) return QStringLiteral("Devices…");
    return QStringLiteral("Devices (%1)…").arg(deviceCount);
}

// The empty text and the rows are added independently: with both set, both show, the text first.
// Whoever fills ActivityMenuData decides between them.
MenuItemData AppMenus::activitySubmenu(const char* id, const ActivityMenuData& activity) {
    MenuItemData menu = MenuItemData::action(QString::fromLatin1(id), activity.title);
    // action() sets the id and title; the kind is changed afterwards so that the entry opens its
    // items instead of acting as a command.
    menu.kind = MenuItemData::Kind::Submenu;
    // Rows carry no id, so choosing one hands no command back.
    if (activity.emptyText) menu.items.push_back(MenuItemData::action({}, *activity.emptyText));
    for (const ActivityMenuData::Row& row : activity.rows) {
        MenuItemData item = MenuItemData::action({}, row.text);
        item.toolTip = row.toolTip;
        menu.items.push_back(std::move(item));
    }
    menu.items.push_back(MenuItemData::separator());
    menu.items.push_back(MenuItemData::action({}, activity.footer));
    return menu;
}

std::vector<MenuData> AppMenus::menuBar(const AppMenuState& state) {
    using Item = MenuItemData;
    std::vector<MenuData> menus;
    // Settings and Quit read their key text from AppShortcuts, whose table also turns the key
    // press into the command, so the key shown and the key that works stay the same.
    menus.push_back({QStringLiteral("app"),
                     QStringLiteral("Tolvanbox"),
                     {
                         Item::action(kAbout, QStringLiteral("About Tolvanbox")),
                         Item::action(kCheckForUpdates, QStringLiteral("Check for Updates…"), state.canCheckForUpdates),
                         Item::action(kInstallTool, QStringLiteral("Install Command Line Tool…")),
                         Item::separator(),
                         Item::action(kSettings, QStringLiteral("Settings…"), true, AppShortcuts::keyText(kSettings)),
                         Item::separator(),
                         Item::action(kQuit, QStringLiteral("Quit Tolvanbox"), true, AppShortcuts::keyText(kQuit)),
                     }});
    // Returns a copy in either case, so a caller can append to the result without touching the
    // snapshot. The fallback is an argument and is therefore built even when the given list is
    // used.
    const auto orNone = [](const std::vector<MenuItemData>& given, std::vector<MenuItemData> none) {
        return given.empty() ? none : given;
    };
    menus.push_back(
        {QStringLiteral("card"), QStringLiteral("Card"), orNone(state.cardItems, WorkspaceMenus::cardMenu(nullptr))});
    std::vector<MenuItemData> view = orNone(state.viewItems, WorkspaceMenus::viewItems(nullptr, false));
    view.push_back(Item::separator());
    // Appended after the fallback is chosen, so the entry is there without a project window too,
    // but disabled.
    view.push_back(Item::action(kRebuildIndex, QStringLiteral("Rebuild Index"), state.hasKeyProjectWindow));
    menus.push_back({QStringLiteral("view"), QStringLiteral("View"), std::move(view)});
    menus.push_back(
        {QStringLiteral("go"), QStringLiteral("Go"), orNone(state.goItems, WorkspaceMenus::goMenu(nullptr))});
    menus.push_back({QStringLiteral("git"), QStringLiteral("Git"), orNone(state.gitItems, GitMenu::items(nullptr))});
    // Connections files are written and read for the window's project.
    menus.push_back(
        {QStringLiteral("connections"),
         QStringLiteral("Connections"),
         {
             Item::action(kExportConnections, QStringLiteral("Export Connections…"),
                          state.hasKeyProjectWindow && state.canExportConnections),
             Item::action(kImportConnections, QStringLiteral("Import Connections…"), state.hasKeyProjectWindow),
         }});
    // The Server menu follows the server's task, not its state: a starting
    // server can be stopped too.
    if (state.hasServer) {
        // This chord is fixed here and does not come from AppShortcuts. It stays the same for
        // Start and Stop, which also share one command id, so the id alone does not tell which of
        // the two was shown.
        const QString toggleKey = KeyText::chord(KeyChord("s", {KeyModifier::Command, KeyModifier::Option}));
        menus.push_back(
            {QStringLiteral("server"),
             QStringLiteral("Server"),
             {
                 Item::action(kToggleServer,
                              state.serverHasTask ? QStringLiteral("Stop Server") : QStringLiteral("Start Server"),
                              true, toggleKey),
                 Item::toggle(kStartOnLaunch, QStringLiteral("Start on Launch"), state.startOnLaunch),
                 Item::separator(),
                 Item::toggle(kRemoteAccess, QStringLiteral("Allow Remote Access (iPad, iPhone)"), state.remoteAccess),
                 Item::action(kPairDevice, QStringLiteral("Pair a Device…"), state.hasKeyProjectWindow),
                 Item::action(kDevices, devicesTitle(state.deviceCount)),
                 Item::separator(),
                 activitySubmenu(kRemoteWritesMenu, state.remoteWrites),
                 activitySubmenu(kAgentQueriesMenu, state.agentQueries),
             }});
    }
    std::vector<MenuItemData> help = orNone(state.helpItems, WorkspaceMenus::helpItems(nullptr));
    help.push_back(Item::action(kSendFeedback, QStringLiteral("Send Feedback…")));
    menus.push_back({QStringLiteral("help"), QStringLiteral("Help"), std::move(help)});
    return menus;
}

}  // namespace tolvan::ui
