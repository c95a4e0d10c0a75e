#pragma once
// The menus every project window shows: the program's own menu, Card, View,
// Go, Git, Connections, Server and Help. Which entries exist, what they say and when they can be chosen is
// decided here from a snapshot of the program's state; the window builds its
// menu bar from the answer each time a menu opens. Pure functions; any thread.

#include <vector>

#include "TolvanUI/models/runtime/MenuItemData.h"
#include "TolvanUI/models/server/ActivityMenu.h"

namespace tolvan::ui {

// What the menus depend on, read when a menu opens.
struct AppMenuState {
    bool canCheckForUpdates = false;
    bool hasServer = false;      // the box was built, so its server exists
    bool serverHasTask = false;  // starting or running
    bool startOnLaunch = true;
    bool remoteAccess = false;
    bool hasKeyProjectWindow = false;
    bool canExportConnections = false;  // the window's project has connections
    int deviceCount = 0;
    // The key project window's Card, Go, View and Help entries
    // (WorkspaceMenus); empty: those of no window.
    std::vector<MenuItemData> cardItems;
    std::vector<MenuItemData> goItems;
    std::vector<MenuItemData> gitItems;
    std::vector<MenuItemData> viewItems;
    std::vector<MenuItemData> helpItems;
    // The Server menu's two activity submenus.
    ActivityMenuData remoteWrites;
    ActivityMenuData agentQueries;
    bool operator==(const AppMenuState&) const = default;
};

class AppMenus {
public:
    // Command ids the views hand back.
    static constexpr const char* kAbout = "app.about";
    static constexpr const char* kCheckForUpdates = "app.checkForUpdates";
    static constexpr const char* kInstallTool = "app.installCommandLineTool";
    static constexpr const char* kSettings = "app.settings";
    static constexpr const char* kQuit = "app.quit";
    static constexpr const char* kRebuildIndex = "view.rebuildIndex";
    static constexpr const char* kToggleServer = "server.toggle";
    static constexpr const char* kStartOnLaunch = "server.startOnLaunch";
    static constexpr const char* kRemoteAccess = "server.remoteAccess";
    static constexpr const char* kPairDevice = "server.pairDevice";
    static constexpr const char* kDevices = "server.devices";
    static constexpr const char* kSendFeedback = "help.sendFeedback";
    static constexpr const char* kExportConnections = "connections.export";
    static constexpr const char* kImportConnections = "connections.import";
    // Submenu ids; their rows are texts and stand for no command.
    static constexpr const char* kRemoteWritesMenu = "server.remoteWrites";
    static constexpr const char* kAgentQueriesMenu = "server.agentQueries";

    static std::vector<MenuData> menuBar(const AppMenuState& state);

    // "Devices…", or "Devices (2)…" with paired devices.
    static QString devicesTitle(int deviceCount);

    // An activity list as a submenu: the empty text or the rows (with their
    // whole line as tool tip), a divider and the footer, none choosable as a
    // command.
    static MenuItemData activitySubmenu(const char* id, const ActivityMenuData& activity);
};

}  // namespace tolvan::ui
