/*
 * Checks the menu bar built from a plain state value. Each test fills an AppMenuState, calls
 * AppMenus::menuBar and looks up menus and entries by id in the returned vector to compare titles,
 * keys and enabled flags. The state decides whether the Server menu exists, which entries can be
 * used and what the activity submenus list.
 */
#include "TolvanUI/models/shell/AppMenus.h"

#include <gtest/gtest.h>

#include <QStringList>

namespace tolvan::ui {
namespace {

// Returns a pointer into the given vector, so the caller must keep the menus alive while using it.
// Null means that no menu has this id.
const MenuData* findMenu(const std::vector<MenuData>& menus, const QString& id) {
    for (const MenuData& m : menus)
        if (m.id == id) return &m;
    return nullptr;
}

// Looks at the direct entries of each menu and does not descend into submenus. The pointer is
// valid as long as the vector is, and null means not found.
const MenuItemData* findItem(const std::vector<MenuData>& menus, const QString& id) {
    for (const MenuData& m : menus)
        for (const MenuItemData& item : m.items)
            if (item.id == id) return &item;
    return nullptr;
}

TEST(AppMenus, ProgramMenuHoldsItsFiveCommandsInOrder) {
    const auto menus = AppMenus::menuBar({});
    ASSERT_FALSE(menus.empty());
    EXPECT_EQ(menus.front().title, "Tolvanbox");
    // Separators are left out, so the commands can be regrouped without failing this test, but not
    // reordered.
    QStringList titles;
    for (const MenuItemData& item : menus.front().items)
        if (item.kind != MenuItemData::Kind::Separator) titles << item.title;
    EXPECT_EQ(titles, (QStringList{"About Tolvanbox", "Check for Updates…", "Install Command Line Tool…", "Settings…",
                                   "Quit Tolvanbox"}));
    EXPECT_EQ(findItem(menus, AppMenus::kQuit)->keyText, "Ctrl+Q");
    EXPECT_EQ(findItem(menus, AppMenus::kSettings)->keyText, "Ctrl+,");
}

TEST(AppMenus, EntriesFollowTheProgramsState) {
    // The expected values beside each state. windowCommandsEnabled covers both rebuilding the
    // index and pairing a device, since both follow hasKeyProjectWindow in these cases.
    struct Case {
        const char* name;
        AppMenuState state;
        bool hasServerMenu;
        QString toggleTitle;
        bool windowCommandsEnabled;
        bool checkEnabled;
        QString devicesTitle;
    };
    const Case cases[] = {
        {"no box: no Server menu", {.hasServer = false}, false, {}, false, false, {}},
        {"stopped server", {.hasServer = true}, true, "Start Server", false, false, "Devices…"},
        // A starting server already has its task, so it can be stopped.
        {"starting server with a key window",
         {.hasServer = true, .serverHasTask = true, .hasKeyProjectWindow = true, .deviceCount = 2},
         true,
         "Stop Server",
         true,
         false,
         "Devices (2)…"},
        {"updates can be checked",
         {.canCheckForUpdates = true, .hasServer = true, .deviceCount = 1},
         true,
         "Start Server",
         false,
         true,
         "Devices (1)…"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto menus = AppMenus::menuBar(c.state);
        // An assertion, because the Server entries looked up further down are dereferenced and
        // exist only along with this menu.
        ASSERT_EQ(findMenu(menus, "server") != nullptr, c.hasServerMenu);
        EXPECT_EQ(findItem(menus, AppMenus::kRebuildIndex)->enabled, c.windowCommandsEnabled);
        EXPECT_EQ(findItem(menus, AppMenus::kCheckForUpdates)->enabled, c.checkEnabled);
        // Without the menu its entries must be absent rather than disabled. The remaining checks
        // would then dereference null, so the case ends here.
        if (!c.hasServerMenu) {
            EXPECT_EQ(findItem(menus, AppMenus::kPairDevice), nullptr);
            continue;
        }
        EXPECT_EQ(findItem(menus, AppMenus::kToggleServer)->title, c.toggleTitle);
        // The key stays the same whether the entry currently starts or stops the server.
        EXPECT_EQ(findItem(menus, AppMenus::kToggleServer)->keyText, "Ctrl+Alt+S");
        EXPECT_EQ(findItem(menus, AppMenus::kPairDevice)->enabled, c.windowCommandsEnabled);
        // The count shows up only once there is one: a deviceCount of 2 gives "Devices (2)…",
        // while the stopped server, which sets none, gives plain "Devices…".
        EXPECT_EQ(findItem(menus, AppMenus::kDevices)->title, c.devicesTitle);
        EXPECT_EQ(findItem(menus, AppMenus::kStartOnLaunch)->checked, c.state.startOnLaunch);
        EXPECT_EQ(findItem(menus, AppMenus::kRemoteAccess)->checked, c.state.remoteAccess);
    }
}

TEST(AppMenus, ConnectionsMenuExportsOnlyAProjectWithConnections) {
    // Import needs only a key project window. Export needs the window and canExportConnections, so
    // the flag alone, as in the first case, enables nothing.
    const struct Case {
        const char* name;
        AppMenuState state;
        bool exports;
        bool imports;
    } cases[] = {
        {"no project window", {.canExportConnections = true}, false, false},
        {"a project without connections", {.hasKeyProjectWindow = true}, false, true},
        {"a project with connections", {.hasKeyProjectWindow = true, .canExportConnections = true}, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto menus = AppMenus::menuBar(c.state);
        const MenuData* menu = findMenu(menus, "connections");
        // The menu is there even without a project window; its entries are disabled instead of
        // removed.
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(menu->title, "Connections");
        ASSERT_EQ(menu->items.size(), 2u);
        EXPECT_EQ(menu->items[0].title, "Export Connections…");
        EXPECT_EQ(menu->items[0].enabled, c.exports);
        EXPECT_EQ(menu->items[1].title, "Import Connections…");
        EXPECT_EQ(menu->items[1].enabled, c.imports);
    }
}

TEST(AppMenus, ServerMenuEndsWithItsActivitySubmenusWhoseRowsAreTextsOnly) {
    AppMenuState state{.hasServer = true};
    state.remoteWrites.title = "Writes from Other Devices (1)";
    // A row holds an id, the text shown and a longer text for the tooltip. The id "w1" must not
    // reach the menu entry, as the loop below checks.
    state.remoteWrites.rows = {{"w1", "09:15  commit \"fix\"", "09:15  commit \"fix\" on main"}};
    state.remoteWrites.footer = "Writes footer.";
    // No rows are set here, so emptyText has to take their place above the divider and the footer.
    state.agentQueries.title = "Agent Queries";
    state.agentQueries.emptyText = "None since Tolvanbox started.";
    state.agentQueries.footer = "Queries footer.";

    const auto menus = AppMenus::menuBar(state);
    const MenuData* server = findMenu(menus, "server");
    ASSERT_NE(server, nullptr);
    // Guards the index arithmetic below: size() is unsigned, so size() - 3 on a shorter list would
    // wrap around to a huge index.
    ASSERT_GE(server->items.size(), 3u);
    // The two submenus are found by position, because being last, after a separator, is part of
    // what is tested. Both references point into menus, which must outlive the cases.
    const MenuItemData& writes = server->items[server->items.size() - 2];
    const MenuItemData& queries = server->items.back();
    EXPECT_EQ(server->items[server->items.size() - 3].kind, MenuItemData::Kind::Separator);

    struct Case {
        const char* name;
        const MenuItemData& menu;
        QString id;
        QString title;
        QStringList texts;  // "-" for the divider
        QStringList toolTips;
    };
    const Case cases[] = {
        {"writes",
         writes,
         AppMenus::kRemoteWritesMenu,
         "Writes from Other Devices (1)",
         {"09:15  commit \"fix\"", "-", "Writes footer."},
         {"09:15  commit \"fix\" on main", "", ""}},
        {"queries",
         queries,
         AppMenus::kAgentQueriesMenu,
         "Agent Queries",
         {"None since Tolvanbox started.", "-", "Queries footer."},
         {"", "", ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.menu.kind, MenuItemData::Kind::Submenu);
        EXPECT_EQ(c.menu.id, c.id);
        EXPECT_EQ(c.menu.title, c.title);
        QStringList texts;
        QStringList toolTips;
        // Flattens the submenu into two parallel lists, so one comparison covers the order, the
        // number of entries and the divider's place.
        for (const MenuItemData& item : c.menu.items) {
            texts << (item.kind == MenuItemData::Kind::Separator ? QStringLiteral("-") : item.title);
            toolTips << item.toolTip;
            // No row stands for a command.
            EXPECT_TRUE(item.id.isEmpty()) << item.title.toStdString();
        }
        EXPECT_EQ(texts, c.texts);
        EXPECT_EQ(toolTips, c.toolTips);
    }
}

}  // namespace
}  // namespace tolvan::ui
