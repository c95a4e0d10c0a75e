#include "TolvanUI/views/git/GitActionsMenuView.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QMenu>

#include "TolvanCore/gitactions/GitActionResult.h"
#include "TolvanUI/models/app/AppModel.h"
#include "TolvanUI/models/app/WindowAreas.h"
#include "TolvanUI/models/git/state/GitState.h"
#include "TolvanUI/models/git/steps/GitSteps.h"
#include "TolvanUI/models/scope/questions/GitQuestions.h"
#include "TolvanUI/views/theme/ThemeController.h"
#include "tests/TolvanUI/support/WindowHarness.h"

namespace tolvan::ui::testing {
namespace {

QStringList gitMenuTitles(const QMenu& menu) {
    QStringList titles;
    for (QAction* action : menu.actions())
        titles << (action->isSeparator() ? QStringLiteral("---") : action->text()) +
                      (action->isEnabled() || action->isSeparator() ? QString() : QStringLiteral(" [off]"));
    return titles;
}

QAction* gitMenuAction(const QMenu& menu, const QString& text) {
    for (QAction* action : menu.actions())
        if (action->text() == text) return action;
    return nullptr;
}

struct GitMenuRig {
    WindowHarness h;
    std::unique_ptr<AppModel> model = h.makeWindow();
    QWidget owner;
    QMenu* menu = new QMenu(&owner);

    GitMenuRig() {
        GitStatus status;
        status.branch = "main";
        status.upstream = "origin/main";
        status.behind = 1;
        GitStatusEntry entry;
        entry.path = "a.c";
        entry.unstaged = GitFileChange::Status::Modified;
        status.entries = {entry};
        model->git().setRepoStatus("shop", status);
        h.client->answer("remotes", GitRemoteInfo{{"origin"}, std::nullopt});
        h.run(model->git().loadRemotes("shop", true));
        GitStash stash;
        stash.index = 0;
        stash.subject = "On main: wip login";
        stash.hash = "0123456789abcdef0123456789abcdef01234567";
        h.client->answerAlways("stashes", std::vector<GitStash>{stash});
    }
    void fill(GitActionsMenuView::StashMenu stashMenu = {}) {
        GitActionsMenuView::fill(*menu, WindowAreas::git(*model), "shop", &owner, std::move(stashMenu));
        h.drain();
        QCoreApplication::processEvents();
    }
};

TEST(GitActionsMenuView, TheMenuListsTheCheckoutsActionsAndItsStashes) {
    GitMenuRig rig;
    int stashMenus = 0;
    rig.fill([&stashMenus](QMenu& menu, const GitAreas&, const std::string& checkout, const GitStash& stash) {
        ++stashMenus;
        EXPECT_EQ(checkout, "shop");
        menu.addAction(QString::fromStdString("Apply " + stash.message()));
    });
    // Opening loaded the stashes, and the submenu followed.
    EXPECT_EQ(rig.h.client->callCount("stashes"), 1u);
    EXPECT_EQ(gitMenuTitles(*rig.menu),
              (QStringList{"Commit\u2026 (1)", "---", "Pull (1)", "Pull with Rebase", "Push", "Fetch",
                           "Never fetched [off]", "---", "New Branch\u2026", "Stash Changes\u2026", "Stashes (1)"}));
    QMenu* stashes = gitMenuAction(*rig.menu, QStringLiteral("Stashes (1)"))->menu();
    ASSERT_TRUE(stashes);
    ASSERT_EQ(stashes->actions().size(), 1);
    QMenu* one = stashes->actions().front()->menu();
    ASSERT_TRUE(one);
    EXPECT_EQ(one->title(), QStringLiteral("wip login (main)"));
    EXPECT_EQ(gitMenuTitles(*one), QStringList{"Apply wip login (main)"});
    EXPECT_GE(stashMenus, 1);
}

TEST(GitActionsMenuView, ChoosingAnEntryActsOnTheWindow) {
    GitMenuRig rig;
    rig.fill();
    gitMenuAction(*rig.menu, QStringLiteral("New Branch\u2026"))->trigger();
    QCoreApplication::processEvents();
    rig.h.drain();
    ASSERT_TRUE(rig.model->gitSteps().questions().newBranchDraft());
    EXPECT_EQ(rig.model->gitSteps().questions().newBranchDraft()->checkout, "shop");

    gitMenuAction(*rig.menu, QStringLiteral("Stash Changes\u2026"))->trigger();
    QCoreApplication::processEvents();
    ASSERT_TRUE(rig.model->gitSteps().questions().stashDraft());
    EXPECT_EQ(rig.model->gitSteps().questions().stashDraft()->name, "wip on main");

    rig.h.client->answer("pull", GitActionResult{});
    rig.h.client->answer("remotes", GitRemoteInfo{{"origin"}, std::nullopt});
    gitMenuAction(*rig.menu, QStringLiteral("Pull (1)"))->trigger();
    QCoreApplication::processEvents();
    rig.h.drain();
    ASSERT_EQ(rig.h.client->callCount("pull"), 1u);
    EXPECT_EQ(rig.h.client->calls("pull").front().args, nlohmann::json::array({"shop", "ffOnly"}));
}

// The status bar's branch menu, opened, in both looks.
TEST(GitActionsMenuViewScreenshots, BranchMenu) {
    const QString folder = QStringLiteral(TOLVAN_SCREENSHOTS);
    QDir().mkpath(folder);
    for (const Appearance look : {Appearance::Light, Appearance::Dark}) {
        QApplication::setPalette(ThemeController::palette(look));
        GitMenuRig rig;
        rig.fill();
        rig.menu->popup(QPoint(0, 0));
        QCoreApplication::processEvents();
        const QString theme = look == Appearance::Dark ? QStringLiteral("dark") : QStringLiteral("light");
        EXPECT_TRUE(rig.menu->grab().save(QStringLiteral("%1/git-actions-menu-%2.png").arg(folder, theme)));
        rig.menu->hide();
    }
    QApplication::setPalette(ThemeController::palette(Appearance::Light));
}

}  // namespace
}  // namespace tolvan::ui::testing
