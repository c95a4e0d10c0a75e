/*
 * Checks state that belongs to a whole window: its stored preferences, its banners, the terminal
 * folder an error offers, its title and the save made on closing. The tests take a model from a
 * WindowHarness and drive it through its sub-objects, then look at the model, the harness
 * preferences or the fake box. Stored values and seeded data have to be in place before the step
 * that reads them. Rules with several inputs run through a local table of cases, with SCOPED_TRACE
 * telling which row failed.
 */
#include "TolvanUI/models/app/AppModel.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

#include "TolvanCore/git/GitRepo.h"
#include "TolvanCore/git/worktrees/GitWorktree.h"
#include "TolvanUI/models/banners/Banners.h"
#include "TolvanUI/models/git/state/GitAvailability.h"
#include "TolvanUI/models/git/state/GitState.h"
#include "TolvanUI/models/preferences/WindowPreferences.h"
#include "TolvanUI/models/runtime/Prefs.h"
#include "TolvanUI/models/sync/WorkspaceSync.h"
#include "TolvanUI/models/workspace/Workspace.h"
#include "tests/TolvanUI/support/WindowHarness.h"

namespace tolvan::ui::testing {
namespace {

TEST(AppModelState, WindowSettingsAreReadAtConstructionAndWrittenOnEverySet) {
    // Stored names are matched exactly, with their case: "stack" gives Stack, but "Stack", the
    // unknown "tables" and a missing value fall back to Git.
    const struct Case {
        std::optional<QString> stored;
        AppModel::SidebarTab tab;
    } cases[] = {
        {std::nullopt, AppModel::SidebarTab::Git},
        {QStringLiteral("stack"), AppModel::SidebarTab::Stack},
        {QStringLiteral("db"), AppModel::SidebarTab::Db},
        {QStringLiteral("Stack"), AppModel::SidebarTab::Git},
        {QStringLiteral("tables"), AppModel::SidebarTab::Git},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored.value_or(QStringLiteral("<none>")).toStdString());
        WindowHarness h;
        // Has to come before makeWindow, because a window takes its tab from the store while it is
        // being built.
        if (c.stored) h.prefs->setString(QStringLiteral("sidebar.tab"), *c.stored);
        EXPECT_EQ(h.makeWindow()->preferences().sidebarTab(), c.tab);
    }

    WindowHarness h;
    auto first = h.makeWindow();
    // Two spies keep two effects apart: what the window announces to its listeners and what is
    // written to the store.
    QSignalSpy tabSpy(&first->preferences(), &WindowPreferences::sidebarTabChanged);
    QSignalSpy writes(h.prefs.get(), &Prefs::changed);
    first->preferences().setSidebarTab(AppModel::SidebarTab::Git);  // unchanged: written, nobody told
    EXPECT_EQ(tabSpy.count(), 0);
    EXPECT_EQ(writes.count(), 1);
    first->preferences().setRailHidden(true);
    auto second = h.makeWindow();
    EXPECT_TRUE(second->preferences().railHidden());
    second->preferences().setRailHidden(false);
    EXPECT_TRUE(first->preferences().railHidden());  // an open window keeps its own value
}

TEST(AppModelState, ReportsShowANewBannerEachTimeExceptForMissingGit) {
    WindowHarness h;
    auto model = h.makeWindow();
    model->banners().setBanner(QStringLiteral("Saved."));
    model->banners().report(APIError("git_missing", "git is not installed"));
    EXPECT_FALSE(model->banners().errorBanner().has_value());
    EXPECT_TRUE(model->git().gitMissing());
    EXPECT_EQ(model->banners().banner(), QStringLiteral("Saved."));

    // The error code is compared with its case, so "Git_missing" is an ordinary error with a
    // banner, while "git_missing" just raised the gitMissing flag and left "Saved." standing.
    model->banners().report(APIError("Git_missing", "git is not installed"));
    ASSERT_TRUE(model->banners().errorBanner().has_value());
    // Both reports carry the same code and text, so a changed id is the one sign that a new banner
    // replaced the old one.
    const Uuid first = model->banners().errorBanner()->id;
    EXPECT_EQ(model->banners().banner(), std::nullopt);  // an error banner clears the information banner
    model->banners().report(APIError("Git_missing", "git is not installed"));
    EXPECT_NE(model->banners().errorBanner()->id, first);
}

TEST(AppModelState, TheTerminalFolderIsOfferedOnlyOnTheOwnBoxForACheckout) {
    // A linked worktree's failure offers its own folder once the window has
    // listed the repository's worktrees, the main checkout's before that.
    const struct Case {
        bool ownBox;
        bool listed;
        std::optional<std::string> checkout;
        // No value means the error banner still appears but offers no folder.
        std::optional<std::string> folder;
    } cases[] = {
        {true, false, "shop", "/home/you/shop"},         {true, false, "shop--fix", "/home/you/shop"},
        {true, true, "shop--fix", "/home/you/shop-fix"}, {true, true, "shop", "/home/you/shop"},
        {true, true, "shop--gone", "/home/you/shop"},    {true, false, "gone", std::nullopt},
        {true, false, std::nullopt, std::nullopt},       {false, false, "shop", std::nullopt},
        {false, true, "shop--fix", std::nullopt},
    };
    // Traced for "shop--fix" on the own box: before the listing it resolves to its repository
    // "shop" and offers /home/you/shop, afterwards its own /home/you/shop-fix. "shop--gone" is not
    // in the listing and keeps the main folder, while "gone" belongs to no known repository and
    // offers nothing.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.checkout.value_or("<none>") + (c.listed ? " listed" : ""));
        WindowHarness h;
        auto model = h.makeWindow();
        model->projectList().setOwnBox(c.ownBox);
        // The repository and the ownBox flag must be known before the report, since the folder is
        // worked out from them when the error arrives.
        model->projectList().setAllRepos({GitRepo{"shop", "shop", "/home/you/shop", std::nullopt, std::nullopt}});
        if (c.listed) {
            GitWorktree main;
            main.id = "shop";
            main.name = "shop";
            main.path = "/home/you/shop";
            main.isMain = true;
            GitWorktree fix;
            fix.id = "shop--fix";
            fix.name = "shop-fix";
            fix.path = "/home/you/shop-fix";
            model->git().setWorktrees("shop", {main, fix});
        }
        model->banners().report(APIError("git_failed", "fatal: bad revision"), c.checkout);
        ASSERT_TRUE(model->banners().errorBanner().has_value());
        EXPECT_EQ(model->banners().errorBanner()->terminalPath, c.folder);
    }
}

TEST(AppModelState, TheWindowIsTitledByItsProjectElseByItsBox) {
    WindowHarness h;
    h.seedShop();
    // The window is made for "blog" before any project is loaded, so the first title has to come
    // from the box and the project's name appears after loadProjects.
    auto model = h.makeWindow(std::string("blog"));
    EXPECT_EQ(model->projectList().windowTitle(), QStringLiteral("This Computer"));
    h.run(model->projectList().loadProjects());
    EXPECT_EQ(model->projectList().windowTitle(), QStringLiteral("Blog"));
}

TEST(AppModelState, ClosingStopsTheLoopAndSavesWhatIsOpen) {
    WindowHarness h;
    h.seedShop();
    auto model = h.makeWindow();
    h.open(*model);
    // Nothing here saves the note explicitly, so finding it in the box at the end shows that
    // saveBeforeClosing carried it there.
    model->workspace().setNote("last words");
    EXPECT_TRUE(h.run(model->sync().saveBeforeClosing()));
    EXPECT_FALSE(model->sync().syncLoopRunning());
    EXPECT_EQ(h.box->at(h.work).note, "last words");
}

}  // namespace
}  // namespace tolvan::ui::testing
