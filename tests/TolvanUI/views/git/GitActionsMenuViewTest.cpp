/*
 * Fills the branch menu for a checkout from a fake git area and checks its entries, what choosing
 * them does and how it looks. Each test builds its own GitMenuRig, whose constructor sets up
 * status and remotes; fill() then opens the menu and only afterwards delivers the stash, so the
 * menu has to follow a change. Choices are read back from the steps' recorded calls and from the
 * questions' draft. Events are processed after each action, before its result is checked.
 */
#include "TolvanUI/views/git/GitActionsMenuView.h"

#include <algorithm>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QMenu>

#include "TolvanUI/views/theme/ThemeController.h"
#include "tests/TolvanUI/support/GitTestAreas.h"

namespace tolvan::ui::testing {
namespace {

// Turns each action into one string, in menu order, so a whole menu compares as a list. A
// separator becomes "---" and never gets the " [off]" mark; a disabled entry does, as in "Never
// fetched [off]".
QStringList gitMenuTitles(const QMenu& menu) {
    QStringList titles;
    for (QAction* action : menu.actions())
        titles << (action->isSeparator() ? QStringLiteral("---") : action->text()) +
                      (action->isEnabled() || action->isSeparator() ? QString() : QStringLiteral(" [off]"));
    return titles;
}

// The whole text must match, count and ellipsis included: "Pull" does not find "Pull (1)". The
// first match wins, and null comes back when there is none.
QAction* gitMenuAction(const QMenu& menu, const QString& text) {
    for (QAction* action : menu.actions())
        if (action->text() == text) return action;
    return nullptr;
}

// The own box's checkout "shop" on main, one commit behind origin/main with
// one changed file, never fetched, holding one stash.
struct GitMenuRig {
    // Members are destroyed in reverse order, so owner deletes the menu, its child, while git
    // still exists. Keep git first.
    GitTestAreas git;
    QWidget owner;
    QMenu* menu = new QMenu(&owner);
    GitStash stash;

    GitMenuRig() {
        GitStatus status;
        status.branch = "main";
        status.upstream = "origin/main";
        // Gives the "(1)" in "Pull (1)"; the single entry below gives the one in "Commit… (1)".
        status.behind = 1;
        GitStatusEntry entry;
        entry.path = "a.c";
        entry.unstaged = GitFileChange::Status::Modified;
        status.entries = {entry};
        git.git.setStatus("shop", status);
        git.git.setRemotes("shop", GitRemoteInfo{{"origin"}, std::nullopt});
        stash.index = 0;
        // The stash's message turns this subject round: "On main: wip login" is shown as "wip
        // login (main)".
        stash.subject = "On main: wip login";
        stash.hash = "0123456789abcdef0123456789abcdef01234567";
    }
    // Opens the menu; the stashes it asks for arrive.
    void fill(GitActionsMenuView::StashMenu stashMenu = {}) {
        // The stashes are not set yet here, so the menu is first built without them.
        GitActionsMenuView::fill(*menu, git.areas(), "shop", &owner, std::move(stashMenu));
        QCoreApplication::processEvents();
        git.git.setStashes("shop", {stash});
        QCoreApplication::processEvents();
    }
    // Counts exact matches of the whole recorded line, checkout included. std::count returns a
    // signed number, hence the cast for comparing with 1u.
    std::size_t asked(const std::string& call) const {
        return static_cast<std::size_t>(std::count(git.git.calls.begin(), git.git.calls.end(), call));
    }
};

TEST(GitActionsMenuView, TheMenuListsTheCheckoutsActionsAndItsStashes) {
    GitMenuRig rig;
    int stashMenus = 0;
    // The callback fills one stash's submenu; its entry shows up below under "Stashes (1)".
    rig.fill([&stashMenus](QMenu& menu, const GitAreas&, const std::string& checkout, const GitStash& stash) {
        ++stashMenus;
        EXPECT_EQ(checkout, "shop");
        menu.addAction(QString::fromStdString("Apply " + stash.message()));
    });
    // Opening loaded the stashes, and the submenu followed.
    EXPECT_EQ(rig.asked("loadStashes shop"), 1u);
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
    // At least once, not exactly once: the menu may build the submenu again when it refreshes.
    EXPECT_GE(stashMenus, 1);
}

// The draft's name and the pull's call to the box are the steps' own, tested with them.
TEST(GitActionsMenuView, ChoosingAnEntryActsOnTheWindow) {
    GitMenuRig rig;
    rig.fill();
    // This choice shows up as a draft in the questions and not in the recorded calls, which is why
    // the list at the end starts with the stash.
    gitMenuAction(*rig.menu, QStringLiteral("New Branch\u2026"))->trigger();
    QCoreApplication::processEvents();
    ASSERT_TRUE(rig.git.steps.questions().newBranchDraft());
    EXPECT_EQ(rig.git.steps.questions().newBranchDraft()->checkout, "shop");

    gitMenuAction(*rig.menu, QStringLiteral("Stash Changes\u2026"))->trigger();
    QCoreApplication::processEvents();
    gitMenuAction(*rig.menu, QStringLiteral("Pull (1)"))->trigger();
    QCoreApplication::processEvents();
    // The list is compared whole and in order, so a repeated or extra call fails too. Plain Pull
    // has to ask for ffOnly.
    EXPECT_EQ(rig.git.steps.calls, (std::vector<std::string>{"stashDraft shop", "pull shop ffOnly"}));
}

// The status bar's branch menu, opened, in both looks.
TEST(GitActionsMenuViewScreenshots, BranchMenu) {
    const QString folder = QStringLiteral(TOLVAN_SCREENSHOTS);
    QDir().mkpath(folder);
    for (const Appearance look : {Appearance::Light, Appearance::Dark}) {
        QApplication::setPalette(ThemeController::palette(look));
        GitMenuRig rig;
        rig.fill();
        // popup() returns at once, where exec() would wait in its own event loop for a choice.
        rig.menu->popup(QPoint(0, 0));
        QCoreApplication::processEvents();
        const QString theme = look == Appearance::Dark ? QStringLiteral("dark") : QStringLiteral("light");
        EXPECT_TRUE(rig.menu->grab().save(QStringLiteral("%1/git-actions-menu-%2.png").arg(folder, theme)));
        rig.menu->hide();
    }
    // The palette belongs to the whole application, so it is put back for tests that run later in
    // the same process.
    QApplication::setPalette(ThemeController::palette(Appearance::Light));
}

}  // namespace
}  // namespace tolvan::ui::testing
