/*
 * Drives the window model through its command runner: a test builds a window on a harness, hands
 * over a command id as a string, then reads the workspace, preferences, banners or signals to see
 * what changed. The runner answers true when it took the command and false when it refused it, and
 * the refusal tests also check that the state stayed as it was. Several commands depend on which
 * card has the focus, so the shared fixture fixes that first. Work that a command leaves queued
 * becomes visible after the harness is drained.
 */
#include "TolvanUI/models/app/AppModel.h"

#include <functional>

#include <gtest/gtest.h>

#include "TolvanCore/db/DBConnection.h"
#include "TolvanCore/files/FileRoot.h"
#include "TolvanCore/workspace/Project.h"
#include "TolvanUI/models/banners/Banners.h"
#include "TolvanUI/models/cards/CardModel.h"
#include "TolvanUI/models/cards/WorkspaceCard.h"
#include "TolvanUI/models/deck/CardFactory.h"
#include "TolvanUI/models/find/FindInFiles.h"
#include "TolvanUI/models/keys/AppCommands.h"
#include "TolvanUI/models/preferences/WindowPreferences.h"
#include "TolvanUI/models/shell/WindowCommands.h"
#include "TolvanUI/models/shellcard/ShellCardModel.h"
#include "TolvanUI/models/workspace/Workspace.h"
#include "tests/TolvanUI/support/WindowHarness.h"

namespace tolvan::ui {
namespace {

using testing::cardId;
using testing::WindowHarness;
using tolvan::testing::FakeFailure;

// Keeps the order of the stack, so comparing two results checks the cards' positions as well as
// which ones are open.
std::vector<Uuid> openIds(const AppModel& model) {
    std::vector<Uuid> out;
    for (const auto& card : model.workspace().cards()) out.push_back(card->id());
    return out;
}

// The id doubles as the name, so an expected value such as "pg" matches whether a card's detail is
// built from the one or the other.
DBConnection connectionNamed(const std::string& id) {
    DBConnection c;
    c.id = id;
    c.name = id;
    return c;
}

// The shop's window with its two note cards, the first one focused.
struct OpenShop {
    // Declared before the model so that it is destroyed after it: members go in reverse order, and
    // the window is made from the harness.
    WindowHarness h;
    std::unique_ptr<AppModel> model;
    OpenShop() {
        h.seedShop();
        model = h.makeWindow();
        h.open(*model);
        // Gives each case a known start. Next Card must then land on card 2, and Back has card 1
        // to return to once a case has moved on to card 2.
        model->workspace().focus(cardId(1));
    }
    Workspace& workspace() const { return model->workspace(); }
};

TEST(AppModelCommands, EachWindowCommandActsOnTheWorkspace) {
    const struct Case {
        const char* command;
        // Brings the shop into the state the command needs. A row with {} leaves this empty, and
        // calling an empty std::function throws, so the loop tests it first.
        std::function<void(OpenShop&)> before;  // may be empty
        std::function<void(OpenShop&)> check;
    } cases[] = {
        {WindowCommands::kNextCard, {}, [](OpenShop& s) { EXPECT_EQ(s.workspace().focusedId(), cardId(2)); }},
        // Stepping back from the first card wraps around to the last.
        {WindowCommands::kPreviousCard, {}, [](OpenShop& s) { EXPECT_EQ(s.workspace().focusedId(), cardId(2)); }},
        {WindowCommands::kFocusStack,
         {},
         [](OpenShop& s) {
             // Focus mode changes how the stack is shown and must leave the focused card alone, so
             // both are checked.
             EXPECT_TRUE(s.workspace().focusMode());
             EXPECT_EQ(s.workspace().focusedId(), cardId(1));  // nothing else moves
         }},
        {WindowCommands::kSplit, {}, [](OpenShop& s) { EXPECT_EQ(s.workspace().splitId(), cardId(1)); }},
        {WindowCommands::kSplit, [](OpenShop& s) { s.workspace().split(cardId(1)); },
         [](OpenShop& s) { EXPECT_EQ(s.workspace().splitId(), std::nullopt); }},
        {WindowCommands::kBack, [](OpenShop& s) { s.workspace().focus(cardId(2)); },
         [](OpenShop& s) { EXPECT_EQ(s.workspace().focusedId(), cardId(1)); }},
        {WindowCommands::kForward,
         [](OpenShop& s) {
             // Forward needs a place that was stepped back from: the focus goes from card 1 to
             // card 2 and back to card 1, and the command must then lead to card 2 again.
             s.workspace().focus(cardId(2));
             s.workspace().places().goBack();
         },
         [](OpenShop& s) { EXPECT_EQ(s.workspace().focusedId(), cardId(2)); }},
        {WindowCommands::kCloseCard,
         {},
         [](OpenShop& s) {
             // Closing takes card 1 out of the stack but keeps one record of it among the closed
             // cards.
             EXPECT_EQ(openIds(*s.model), std::vector<Uuid>{cardId(2)});
             EXPECT_EQ(s.workspace().closing().closed().size(), 1u);
         }},
        {WindowCommands::kReopenCard, [](OpenShop& s) { s.workspace().close(cardId(1)); },
         [](OpenShop& s) {
             // The reopening has to run to its end before the stack is read. Card 1 is expected
             // back in its old place ahead of card 2, not at the end.
             s.h.drain();
             EXPECT_EQ(openIds(*s.model), (std::vector<Uuid>{cardId(1), cardId(2)}));
         }},
        {WindowCommands::kFlag, {}, [](OpenShop& s) { EXPECT_TRUE(s.workspace().card(cardId(1))->flagged()); }},
        {WindowCommands::kRail, {}, [](OpenShop& s) { EXPECT_TRUE(s.model->preferences().railHidden()); }},
        {WindowCommands::kShortcuts, {}, [](OpenShop& s) { EXPECT_TRUE(s.model->preferences().shortcutsOpen()); }},
        {WindowCommands::kSidebarFiles,
         {},
         [](OpenShop& s) { EXPECT_EQ(s.model->preferences().sidebarTab(), SidebarTab::Files); }},
        {WindowCommands::kSidebarTables,
         {},
         [](OpenShop& s) { EXPECT_EQ(s.model->preferences().sidebarTab(), SidebarTab::Db); }},
        {WindowCommands::kSidebarGit, [](OpenShop& s) { s.model->preferences().setSidebarTab(SidebarTab::Db); },
         [](OpenShop& s) { EXPECT_EQ(s.model->preferences().sidebarTab(), SidebarTab::Git); }},
    };
    // Each row gets a new window, so a focus, split or tab set by one row can't reach the next.
    // The two Split rows need this: one starts without a split and ends with card 1, the other
    // starts split and ends with none.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        OpenShop shop;
        if (c.before) c.before(shop);
        // A false here means that the command was not taken at all, which tells an unknown or
        // refused id from a command that ran with the wrong effect.
        EXPECT_TRUE(shop.model->commands().runCommand(QString::fromLatin1(c.command)));
        c.check(shop);
    }
}

// No stacks in the project: the Stack tab is not offered, stays unchosen,
// and the key goes on to the widget with the focus.
TEST(AppModelCommands, TheStackTabIsRefusedWithoutStacks) {
    OpenShop shop;
    // Picks a definite tab first, so the last check can tell a refusal from a command that moved
    // the sidebar.
    shop.model->preferences().setSidebarTab(SidebarTab::Files);
    EXPECT_FALSE(shop.model->commands().runCommand(QString::fromLatin1(WindowCommands::kSidebarStack)));
    EXPECT_EQ(shop.model->preferences().sidebarTab(), SidebarTab::Files);
}

// The window's Git commands act on the target its repositories give: a
// project without repositories has none, and the key goes on.
TEST(AppModelCommands, AGitCommandWithoutRepositoriesIsRefused) {
    WindowHarness h;
    auto model = h.makeWindow(std::nullopt);
    EXPECT_FALSE(model->commands().runCommand(QStringLiteral("git.changes")));
}

// A click in the sidebar leaves no card active while a card is still shown:
// Flag and Close Card act on that card.
TEST(AppModelCommands, FlagAndCloseActOnTheShownCardWhenNoneIsActive) {
    OpenShop shop;
    // Clears the active card while card 1 stays the one shown. The assertion after it guards the
    // setup: with a card still active, the test would pass without reaching the case it is about.
    shop.workspace().setActiveId(std::nullopt);
    ASSERT_FALSE(shop.workspace().activeCard());
    EXPECT_TRUE(shop.model->commands().runCommand(QStringLiteral("card.flag")));
    EXPECT_TRUE(shop.workspace().card(cardId(1))->flagged());
    // Comes after the check of the flag, since closing removes card 1 from the workspace and its
    // flag could no longer be read there.
    EXPECT_TRUE(shop.model->commands().runCommand(QStringLiteral("card.close")));
    EXPECT_FALSE(shop.workspace().isOpen(cardId(1)));
    EXPECT_TRUE(shop.workspace().isOpen(cardId(2)));
}

// New Shell opens a shell card in the project's first root, typed here.
TEST(AppModelCommands, NewShellOpensAShellCardTypedHere) {
    WindowHarness h;
    h.seedShop();
    // Names the same id as the file root handed over below. That match makes "web" a root of the
    // project, and so the one the shell must start in.
    h.box->projects[0].folders = {"web"};
    auto model = h.makeWindow();
    model->projectList().setOwnBox(true);
    h.open(*model);
    model->projectList().setAllRoots({FileRoot{"web", "Web", "/work/web", false}});
    ASSERT_TRUE(model->commands().runCommand(QString::fromLatin1(WindowCommands::kNewShell)));
    // The command makes the new card's id itself, so the test finds the card through the focus,
    // which a new shell is expected to take.
    const auto focused = model->workspace().focusedCard();
    ASSERT_TRUE(focused);
    // The cast gives null for a card of another kind, and the assertion then ends the test before
    // the pointer is used.
    auto* shell = dynamic_cast<ShellCardModel*>(&focused->model());
    ASSERT_TRUE(shell);
    EXPECT_EQ(shell->rootID(), "web");
    EXPECT_TRUE(shell->trust().typedHere);
}

// Tries one unknown id with the "card." prefix and one with another prefix, so a familiar prefix
// alone must not be enough. Stack order, focus and the shortcuts sheet are compared to show that a
// refusal has no side effect.
TEST(AppModelCommands, AnIdThatIsNoWindowCommandChangesNothing) {
    OpenShop shop;
    const auto before = openIds(*shop.model);
    EXPECT_FALSE(shop.model->commands().runCommand(QStringLiteral("card.nothing")));
    EXPECT_FALSE(shop.model->commands().runCommand(QStringLiteral("app.quit")));
    EXPECT_EQ(openIds(*shop.model), before);
    EXPECT_EQ(shop.workspace().focusedId(), cardId(1));
    EXPECT_FALSE(shop.model->preferences().shortcutsOpen());
}

// The connection of an active SQL card goes before the one selected in the sidebar. With "pg"
// selected and the active card on "lite", the new card must run on "lite"; with note cards alone
// it falls back to "pg".
TEST(AppModelCommands, ANewSQLCardRunsOnTheCurrentConnectionLastInTheStack) {
    const struct Case {
        const char* name;
        std::optional<std::string> selected;
        std::optional<std::string> activeCardConnection;  // the focused card is a SQL card on it
        std::string expected;
    } cases[] = {
        {"the selected connection", "pg", std::nullopt, "pg"},
        {"the active card's connection wins", "pg", "lite", "lite"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OpenShop shop;
        shop.model->projectList().setAllConnections({connectionNamed("pg"), connectionNamed("lite")});
        shop.model->projectList().setSelectedConnectionId(c.selected);
        // Without a value the stack holds just the two note cards, which bring no connection of
        // their own.
        if (c.activeCardConnection) {
            Card sql;
            sql.id = cardId(9);
            sql.body.value = CardBody::Sql{*c.activeCardConnection, "select 1", std::nullopt};
            shop.workspace().insert(shop.model->cardFactory().makeWorkspaceCard(sql), cardId(1));
        }
        // Read after the SQL card may have been added, so the starting size is 2 in the first row
        // and 3 in the second, and the command must bring it to 3 or 4.
        const auto before = openIds(*shop.model);
        EXPECT_TRUE(shop.model->commands().runCommand(QString::fromLatin1(WindowCommands::kNewSQLCard)));

        const auto after = openIds(*shop.model);
        // Has to hold before the last id is taken, as back() on an empty list is undefined.
        ASSERT_EQ(after.size(), before.size() + 1);
        const Uuid added = after.back();
        EXPECT_EQ(shop.workspace().focusedId(), added);
        const auto card = shop.workspace().card(added);
        EXPECT_EQ(card->model().kind(), CardKind::Sql);
        EXPECT_EQ(card->model().detail(), (CardDetail{CardDetail::Kind::Connection, c.expected}));
        // The request for a connection belongs to the case where none can be found, so it must
        // stay off here.
        EXPECT_FALSE(shop.workspace().asksForConnection());
    }
}

TEST(AppModelCommands, WithoutAConnectionANewSQLCardAsksForOne) {
    OpenShop shop;
    const auto before = openIds(*shop.model);
    // The shop is given no connections and its cards are notes, so neither source yields one. The
    // stack must stay as it was, with the banner and the request to choose a connection in place
    // of a new card.
    shop.model->commands().newSQLCard();
    EXPECT_EQ(openIds(*shop.model), before);
    EXPECT_EQ(shop.model->banners().banner(), QString::fromLatin1(AppCommands::kNoConnectionText));
    EXPECT_TRUE(shop.workspace().asksForConnection());
}

// The window's find in files panel answers its find's request to open.
TEST(AppModelCommands, FindInFilesAsksTheWindowsFindToOpen) {
    OpenShop shop;
    int asked = 0;
    // A connection to a plain lambda runs directly inside the emit, so the count is up to date
    // when runCommand returns and no drain is needed.
    QObject::connect(&shop.model->find(), &FindInFiles::openRequested, [&asked] { ++asked; });
    EXPECT_TRUE(shop.model->commands().runCommand(QStringLiteral("go.findInFiles")));
    EXPECT_EQ(asked, 1);
}

}  // namespace
}  // namespace tolvan::ui
