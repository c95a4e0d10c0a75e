/*
 * Checks the rules behind the sidebar's tab bar: which tabs are offered, which one is shown, and
 * each tab's badge, tool tip, title and colour. SidebarTabs works them out from the areas handed
 * to each call, so a test changes the window, asks again and needs no draining in between. The
 * shown tab is the stored one as long as it is offered, and Git otherwise. Badges come from the
 * Git statuses of the checkouts in use and from the states of the compose services.
 */
#include "TolvanUI/models/sidebar/SidebarTabs.h"

#include <gtest/gtest.h>

#include "TolvanCore/files/FileRoot.h"
#include "TolvanCore/git/GitRepo.h"
#include "TolvanCore/git/status/GitStatus.h"
#include "TolvanCore/workspace/Project.h"
#include "TolvanUI/models/preferences/WindowPreferences.h"
#include "TolvanUI/models/sidebar/SidebarState.h"
#include "tests/TolvanUI/models/sidebar/SidebarTestCompose.h"
#include "tests/TolvanUI/support/FakeGitReads.h"
#include "tests/TolvanUI/support/ProjectAreas.h"

namespace tolvan::ui::testing {
namespace {

// Project "shop" with the repositories r1 and r2 and the folder root "app";
// the sidebar, the settings and the Git reads as a window on it holds them.
struct TabsWindow {
    TabsWindow() {
        h.seedShop();
        h.box->projects[0] = Project::make("shop", "Shop", {"r1", "r2"}, {"app"}, {});
        h.run(areas.projectList().loadProjects());
        areas.projectList().setAllRepos({GitRepo{"r1", "one", "/r1"}, GitRepo{"r2", "two", "/r2"}});
        areas.projectList().setAllRoots({FileRoot{"app", "app", "/app", false}});
    }
    // Replaces the checkout's whole status. With nullopt the status counts as loaded but with
    // nothing stopped, which differs from a checkout that has no status yet. `checkout` may be a
    // repository id or a worktree id.
    void stop(const std::string& checkout, std::optional<GitOperation> operation) {
        GitStatus status;
        status.operation = operation;
        git.setStatus(checkout, status);
    }
    // Declared first because the areas, the sidebar and the settings are built from it.
    BoxHarness h;
    ProjectAreas areas{h};
    SidebarState sidebar{*h.prefs, QStringLiteral("this computer"), std::string("shop")};
    FakeGitReads git;
    WindowPreferences preferences{*h.prefs};
    // Not attached by the constructor: a test that wants the Stack tab passes it to setCompose()
    // itself, and without that three tabs are offered.
    SidebarTestCompose compose;
};

// Filled by position, in the order of SidebarTabs::Areas. The window is const because the
// functions under test only read it.
SidebarTabs::Areas sidebarTabsAreas(const TabsWindow& w) { return {w.sidebar, w.areas.scope(), w.git, w.preferences}; }

TEST(SidebarTabs, StackIsOfferedOnlyWithAComposeFileAndAStoredStackWaitsForIt) {
    TabsWindow w;
    // Stack is stored while no compose area exists, so Git is shown in its place. The stored value
    // must stay "stack", or the tab could not come back once it is offered.
    w.preferences.setSidebarTab(SidebarTab::Stack);
    EXPECT_EQ(SidebarTabs::offered(sidebarTabsAreas(w)).size(), 3u);
    EXPECT_EQ(SidebarTabs::shown(sidebarTabsAreas(w)), SidebarTab::Git);
    EXPECT_EQ(w.h.prefs->stringValue(QStringLiteral("sidebar.tab"), {}), QStringLiteral("stack"));

    w.sidebar.setCompose(&w.compose);
    // The root has a status, but its empty file list means there is no stack to show, so the tab
    // stays away.
    ComposeStatus plain = sidebarTestStack("app", false);
    plain.files.clear();  // the box found no compose file
    w.compose.set("app", plain);
    EXPECT_EQ(SidebarTabs::shown(sidebarTabsAreas(w)), SidebarTab::Git);
    // A status of a root outside the project brings no tab either.
    w.compose.set("elsewhere", sidebarTestStack("elsewhere", true));
    EXPECT_EQ(SidebarTabs::shown(sidebarTabsAreas(w)), SidebarTab::Git);

    // The same root, now with a compose file. The stack isn't live, so the file alone is enough to
    // bring the tab and with it the stored choice.
    w.compose.set("app", sidebarTestStack("app", false));
    EXPECT_EQ(SidebarTabs::offered(sidebarTabsAreas(w)),
              (std::vector<SidebarTab>{SidebarTab::Git, SidebarTab::Files, SidebarTab::Db, SidebarTab::Stack}));
    EXPECT_EQ(SidebarTabs::shown(sidebarTabsAreas(w)), SidebarTab::Stack);
}

TEST(SidebarTabs, TheStoredTabReadsBackAndUnknownNamesGiveGit) {
    const struct Case {
        // The name kept in the settings, not the title: the Db tab is titled "Tables" but stored
        // as "db", so "tables" is unknown and gives Git, as the empty name does.
        const char* stored;
        SidebarTab want;
    } cases[] = {{"files", SidebarTab::Files},
                 {"db", SidebarTab::Db},
                 {"git", SidebarTab::Git},
                 {"tables", SidebarTab::Git},
                 {"", SidebarTab::Git}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        BoxHarness h;
        // Stored before the preferences are built, as a value left from an earlier run would be.
        h.prefs->setString(QStringLiteral("sidebar.tab"), QString::fromLatin1(c.stored));
        const WindowPreferences preferences(*h.prefs);
        EXPECT_EQ(preferences.sidebarTab(), c.want);
        // Goes from the tab to its name and back, so a renamed raw value has to change in both
        // directions.
        EXPECT_EQ(SidebarTabs::fromRawValue(SidebarTabs::rawValue(c.want)), c.want);
    }
}

TEST(SidebarTabs, TheGitTabCountsRepositoriesStoppedInTheirCheckoutInUse) {
    TabsWindow w;
    EXPECT_EQ(SidebarTabs::badge(sidebarTabsAreas(w), SidebarTab::Git), 0);  // nothing loaded yet
    w.stop("r1", GitOperation::Rebase);
    w.stop("r2", std::nullopt);
    // r1 is stopped in a rebase and counts; r2 has a status but no operation, so the badge is 1
    // and not 2.
    EXPECT_EQ(SidebarTabs::badge(sidebarTabsAreas(w), SidebarTab::Git), 1);
    EXPECT_TRUE(
        SidebarTabs::help(SidebarTab::Git, 1).startsWith(QStringLiteral("1 repo with a rebase or merge stopped")));

    // r2 works in a worktree: its main checkout's stop no longer counts, the worktree's does.
    w.stop("r2", GitOperation::Merge);
    EXPECT_EQ(SidebarTabs::badge(sidebarTabsAreas(w), SidebarTab::Git), 2);
    EXPECT_TRUE(
        SidebarTabs::help(SidebarTab::Git, 2).startsWith(QStringLiteral("2 repos with a rebase or merge stopped")));
    // From here r2 is judged by "r2--wt", which has no status yet, so the badge falls from 2 to 1
    // although the merge in the main checkout still stands. The cherry-pick below brings it back
    // to 2.
    w.git.setActiveWorktree({{"r2", "r2--wt"}});
    EXPECT_EQ(SidebarTabs::badge(sidebarTabsAreas(w), SidebarTab::Git), 1);
    w.stop("r2--wt", GitOperation::CherryPick);
    EXPECT_EQ(SidebarTabs::badge(sidebarTabsAreas(w), SidebarTab::Git), 2);
    // The Git count must not leak into the other tabs.
    EXPECT_EQ(SidebarTabs::badge(sidebarTabsAreas(w), SidebarTab::Files), 0);
    EXPECT_EQ(SidebarTabs::badge(sidebarTabsAreas(w), SidebarTab::Db), 0);
}

TEST(SidebarTabs, TheStackTabCountsServicesDown) {
    const struct Case {
        const char* name;
        // Exited, unhealthy and dead count as down; paused, restarting, starting, created, not
        // created and running don't. The first row has three services but a badge of 2, as the
        // paused one is left out.
        std::vector<ComposeState> states;
        int want;
    } cases[] = {
        {"exited, unhealthy and paused", {ComposeState::Exited, ComposeState::Unhealthy, ComposeState::Paused}, 2},
        {"dead", {ComposeState::Dead, ComposeState::Running}, 1},
        {"paused or restarting alone",
         {ComposeState::Paused, ComposeState::Restarting, ComposeState::Starting, ComposeState::Created,
          ComposeState::NotCreated},
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TabsWindow w;
        w.sidebar.setCompose(&w.compose);
        // Each state becomes one service of the root "app", which belongs to the project and is
        // therefore counted.
        w.compose.set("app", sidebarTestStack("app", true, c.states));
        EXPECT_EQ(SidebarTabs::badge(sidebarTabsAreas(w), SidebarTab::Stack), c.want);
    }
    EXPECT_TRUE(SidebarTabs::help(SidebarTab::Stack, 2).startsWith(QStringLiteral("2 services down")));
    EXPECT_TRUE(SidebarTabs::help(SidebarTab::Stack, 1).startsWith(QStringLiteral("1 service down")));
    // With nothing down the tip goes back to the plain description of the tab.
    EXPECT_TRUE(SidebarTabs::help(SidebarTab::Stack, 0).startsWith(QStringLiteral("The compose stacks")));
}

TEST(SidebarTabs, ToolTipsEndWithTheKeyOfTheTabsCommand) {
    const struct Case {
        SidebarTab tab;
        const char* want;
    } cases[] = {
        {SidebarTab::Git, "Repos, worktrees and branches (Super+Ctrl+1)."},
        {SidebarTab::Files, "The file trees (Super+Ctrl+2)."},
        {SidebarTab::Db, "Connections and their tables (Super+Ctrl+3)."},
        {SidebarTab::Stack, "The compose stacks (Super+Ctrl+4)."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.want);
        // Compared in full, unlike the tips with a count, so the sentence, the key and the final
        // full stop are all fixed here.
        EXPECT_EQ(SidebarTabs::help(c.tab, 0), QString::fromUtf8(c.want));
        // Command and tab must map to each other both ways; a command of another part of the
        // program, as below, gives no tab.
        EXPECT_EQ(SidebarTabs::ofCommand(QString::fromLatin1(SidebarTabs::command(c.tab))), c.tab);
    }
    EXPECT_EQ(SidebarTabs::ofCommand(QStringLiteral("card.close")), std::nullopt);
}

TEST(SidebarTabs, TheBarOffersEachTabWithItsTitleCountAndColour) {
    TabsWindow w;
    w.stop("r1", GitOperation::Revert);
    const auto options = SidebarTabs::options(sidebarTabsAreas(w));
    // No compose area is attached, so the bar ends after Tables and the indexes below follow the
    // order Git, Files, Tables.
    ASSERT_EQ(options.size(), 3u);
    EXPECT_EQ(options[0].title, QStringLiteral("Git"));
    EXPECT_EQ(options[0].count, 1);
    EXPECT_EQ(options[0].role, PaletteRole::Orange);
    EXPECT_EQ(options[1].title, QStringLiteral("Files"));
    EXPECT_EQ(options[1].role, PaletteRole::Pink);
    EXPECT_EQ(options[2].title, QStringLiteral("Tables"));
    EXPECT_EQ(options[2].role, PaletteRole::Blue);
    EXPECT_EQ(options[2].count, 0);
}

}  // namespace
}  // namespace tolvan::ui::testing
