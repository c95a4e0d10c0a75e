/*
 * Builds the window's menus from a seeded workspace and checks the title, enabled state and key
 * text of their items. MenusShop puts together the state the menus read, and each of its menu
 * methods gathers a new Window and returns a new list. A list is therefore a snapshot: after a
 * change to the workspace, preferences or keymap, the tests ask for the menu again. A null Window
 * stands for having no window open.
 */
#include "TolvanUI/models/shell/WorkspaceMenus.h"

#include <gtest/gtest.h>

#include "TolvanCore/db/DBConnection.h"
#include "TolvanCore/workspace/Keymap.h"
#include "TolvanUI/models/cards/WorkspaceCard.h"
#include "TolvanUI/models/git/state/GitState.h"
#include "TolvanUI/models/preferences/WindowPreferences.h"
#include "TolvanUI/models/runtime/Prefs.h"
#include "TolvanUI/models/runtime/keys/KeymapStore.h"
#include "TolvanUI/models/scope/CardOpeners.h"
#include "TolvanUI/models/sidebar/SidebarState.h"
#include "TolvanUI/models/sidebar/SidebarTabs.h"
#include "TolvanUI/models/workspace/Workspace.h"
#include "tests/TolvanUI/support/WorkspaceAreas.h"

namespace tolvan::ui::testing {
namespace {

// Null when no item has the id. The pointer leads into items, so a result taken from a temporary
// list may be used only within the same expression.
const MenuItemData* menusItem(const std::vector<MenuItemData>& items, const QString& id) {
    for (const MenuItemData& item : items)
        if (item.id == id) return &item;
    return nullptr;
}

// The shop's window with its two note cards, the first one focused: its
// workspace areas, sidebar state and settings as the window makes them, and
// fake openers answering the test's current connection.
struct MenusShop {
    // The order of the members matters: the areas are built from the box, and the sidebar and
    // preferences from the areas' prefs. They are destroyed in reverse, so nothing outlives what
    // it was built on.
    BoxHarness h;
    std::unique_ptr<WorkspaceAreas> model;
    std::unique_ptr<SidebarState> sidebar;
    std::unique_ptr<WindowPreferences> preferences;
    MenusShop() {
        h.seedShop();
        model = std::make_unique<WorkspaceAreas>(h);
        sidebar = std::make_unique<SidebarState>(model->prefs(), QStringLiteral("this computer"),
                                                 model->projectList().projectId());
        preferences = std::make_unique<WindowPreferences>(model->prefs());
        model->open();
        // Focused after the workspace is opened, so each test starts with card 1 active.
        model->workspace().focus(cardId(1));
    }
    // The offered sidebar tabs are worked out at this call, so a Window kept across a change would
    // hold the old ones.
    WorkspaceMenus::Window window() const {
        return {model->workspace(),
                model->scope(),
                model->cardLookup().openers(),
                {model->prefs(), model->scope(), model->git()},
                *preferences,
                SidebarTabs::offered({*sidebar, model->scope(), model->git(), *preferences})};
    }
    std::vector<MenuItemData> cardMenu() const {
        // Held in a local because the menu takes a pointer, and null there means that there is no
        // window.
        const WorkspaceMenus::Window shown = window();
        return WorkspaceMenus::cardMenu(&shown);
    }
    std::vector<MenuItemData> goMenu() const {
        const WorkspaceMenus::Window shown = window();
        return WorkspaceMenus::goMenu(&shown);
    }
    // Whether the sidebar is hidden is passed in by the caller, unlike the rail's state, which the
    // test sets in the preferences.
    std::vector<MenuItemData> viewItems(bool sidebarHidden) const {
        const WorkspaceMenus::Window shown = window();
        return WorkspaceMenus::viewItems(&shown, sidebarHidden);
    }
    std::vector<MenuItemData> helpItems() const {
        const WorkspaceMenus::Window shown = window();
        return WorkspaceMenus::helpItems(&shown);
    }
};

TEST(WorkspaceMenus, WithoutAWindowOnlyCloseWindowCanBeChosen) {
    for (const auto& items : {WorkspaceMenus::cardMenu(nullptr), WorkspaceMenus::goMenu(nullptr)}) {
        for (const MenuItemData& item : items) {
            // Separators cannot be chosen, so their enabled state is of no interest.
            if (item.kind == MenuItemData::Kind::Separator) continue;
            SCOPED_TRACE(item.id.toStdString());
            // Checks both directions at once: Close must be enabled and every other item disabled.
            EXPECT_EQ(item.enabled, item.id == "card.close");
        }
    }
    const auto card = WorkspaceMenus::cardMenu(nullptr);
    // Without a card to name, the items fall back to general titles, and Close turns to the window
    // itself.
    EXPECT_EQ(menusItem(card, "card.close")->title, "Close Window");
    EXPECT_EQ(menusItem(card, "card.close")->keyText, "Ctrl+W");
    EXPECT_EQ(menusItem(card, "card.focusStack")->title, "Stack Cards");
    EXPECT_EQ(menusItem(card, "card.reopen")->title, "Reopen Closed Card");
}

TEST(WorkspaceMenus, TitlesAndStatesFollowTheWorkspace) {
    MenusShop shop;
    Workspace& workspace = shop.model->workspace();
    auto card = shop.cardMenu();
    EXPECT_EQ(menusItem(card, "card.close")->title, "Close Card");
    EXPECT_TRUE(menusItem(card, "card.close")->enabled);
    EXPECT_EQ(menusItem(card, "card.flag")->title, "Flag");
    EXPECT_TRUE(menusItem(card, "card.next")->enabled);
    EXPECT_TRUE(menusItem(card, "card.split")->enabled);
    EXPECT_FALSE(menusItem(card, "card.copyPath")->enabled);  // a note shows no file
    EXPECT_EQ(menusItem(card, "card.newSQL")->title, "New SQL Card");
    EXPECT_EQ(menusItem(card, "card.newSQL")->keyText, "Ctrl+T");

    workspace.activeCard()->setFlagged(true);
    // Read before the close, because afterwards the card is no longer in the list. The Reopen item
    // must still be able to name it.
    const QString closedTitle = workspace.cards().back()->model().title();
    workspace.close(cardId(2));
    // The earlier list still holds the titles from before the flag and the close.
    card = shop.cardMenu();
    EXPECT_EQ(menusItem(card, "card.flag")->title, "Unflag");
    EXPECT_EQ(menusItem(card, "card.reopen")->title, "Reopen " + closedTitle);
    EXPECT_TRUE(menusItem(card, "card.reopen")->enabled);
    // One card: no next, previous or split.
    EXPECT_FALSE(menusItem(card, "card.next")->enabled);
    EXPECT_FALSE(menusItem(card, "card.previous")->enabled);
    EXPECT_FALSE(menusItem(card, "card.split")->enabled);

    const auto go = shop.goMenu();
    // A slot with a card shows its number, two spaces and the card's title. With one card left,
    // slot 2 falls back to "Card 2" and is disabled.
    EXPECT_EQ(menusItem(go, "card.number.1")->title, "1  " + workspace.cards().front()->model().title());
    EXPECT_EQ(menusItem(go, "card.number.1")->keyText, "Ctrl+1");
    EXPECT_TRUE(menusItem(go, "card.number.1")->enabled);
    EXPECT_EQ(menusItem(go, "card.number.2")->title, "Card 2");
    EXPECT_FALSE(menusItem(go, "card.number.2")->enabled);
    EXPECT_EQ(menusItem(go, "sidebar.files")->title, "Files in the Sidebar");
    EXPECT_TRUE(menusItem(go, "sidebar.files")->enabled);
    EXPECT_FALSE(menusItem(go, "sidebar.stack")->enabled);  // no compose stacks
    // The editor's Go to Line can be found in the menu, with its key.
    ASSERT_NE(menusItem(go, "editor.goToLine"), nullptr);
    EXPECT_EQ(menusItem(go, "editor.goToLine")->title, "Go to Line…");
    EXPECT_EQ(menusItem(go, "editor.goToLine")->keyText, "Ctrl+L");
    EXPECT_TRUE(menusItem(go, "editor.goToLine")->enabled);
}

// A click in the sidebar leaves no card active while a card is still shown:
// Close Card and Flag stay on and act on that card.
TEST(WorkspaceMenus, CloseAndFlagActOnTheShownCardWhenNoneIsActive) {
    MenusShop shop;
    Workspace& workspace = shop.model->workspace();
    workspace.setActiveId(std::nullopt);
    // Makes sure the test really has no active card; otherwise the checks below would pass through
    // the ordinary path.
    ASSERT_FALSE(workspace.activeCard());
    auto card = shop.cardMenu();
    EXPECT_EQ(menusItem(card, "card.close")->title, "Close Card");
    EXPECT_TRUE(menusItem(card, "card.close")->enabled);
    EXPECT_TRUE(menusItem(card, "card.flag")->enabled);

    // Flagged as the window's command does it (its test runs the command).
    workspace.card(cardId(1))->setFlagged(true);
    // The flag was set on card 1 while no card was active, so "Unflag" shows that the menu reads
    // the shown card.
    EXPECT_EQ(menusItem(shop.cardMenu(), "card.flag")->title, "Unflag");
}

TEST(WorkspaceMenus, TheSQLItemNamesTheConnection) {
    MenusShop shop;
    DBConnection pg;
    pg.id = "pg";
    pg.name = "Orders";
    // The title needs both halves: the openers answer only the id "pg", and the project's
    // connections turn that id into the name "Orders".
    shop.model->projectList().setAllConnections({pg});
    // The connection window commands act on, as the openers answer it.
    shop.model->cardLookup().fakeOpeners.currentConnection = "pg";
    EXPECT_EQ(menusItem(shop.cardMenu(), "card.newSQL")->title, "New SQL Card on Orders");
}

TEST(WorkspaceMenus, ItemsShowTheKeymapsKeyNow) {
    auto prefs = Prefs::inMemory();
    KeymapStore store(prefs.get());
    // Made shared before the shop is built, so the menus find this store and not the default keys.
    KeymapStore::setShared(&store);
    MenusShop shop;
    // An empty key list takes the key away, while a command that is left out keeps its preset key.
    // So go.back shows no text, and app.shortcuts still shows Ctrl+Shift+/.
    store.save(Keymap{KeymapPreset::Tolvanbox, {{"card.flag", {*KeyChord::fromLabel("F4")}}, {"go.back", {}}}});
    EXPECT_EQ(menusItem(shop.cardMenu(), "card.flag")->keyText, "F4");
    EXPECT_EQ(menusItem(shop.goMenu(), "go.back")->keyText, "");
    EXPECT_EQ(menusItem(shop.helpItems(), "app.shortcuts")->keyText, "Ctrl+Shift+/");
    shop.preferences->setRailHidden(true);
    EXPECT_EQ(menusItem(shop.viewItems(true), "view.rail")->title, "Show Cards List");
    EXPECT_EQ(menusItem(shop.viewItems(true), "view.sidebar")->title, "Show Sidebar");
    // The store is a local of this test, so the shared pointer must be cleared before it goes, or
    // later tests would read a destroyed store.
    KeymapStore::setShared(nullptr);
}

}  // namespace
}  // namespace tolvan::ui::testing
