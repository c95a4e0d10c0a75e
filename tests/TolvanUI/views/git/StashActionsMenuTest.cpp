/*
 * These tests fill a plain QMenu with a stash's actions and trigger them by id. Apply and Pop
 * reach the run callback directly, while Drop only puts a pending removal to the fixture's
 * questions, which opens the removal alert. Which entries exist or are enabled depends on the
 * stash having a hash and on whose box it is.
 */
#include "TolvanUI/views/git/StashActionsMenu.h"

#include <gtest/gtest.h>

#include <QMenu>

#include "TolvanUI/models/git/steps/StashActions.h"
#include "tests/TolvanUI/views/git/GitDialogsViewFixture.h"

namespace tolvan::ui::testing {
namespace {

// Entries are found by the id in their data, so a changed title does not break the tests. Null
// means that the menu has no such entry, as opposed to a disabled one.
QAction* stashActionsMenuItem(QMenu& menu, const char* id) {
    for (QAction* action : menu.actions())
        if (action->data().toString() == QLatin1String(id)) return action;
    return nullptr;
}

TEST(StashActionsMenu, ApplyRunsOnTheListedStashAndDropOnlyAsks) {
    GitDialogsView v;
    std::vector<std::pair<GitStash, GitStashAction>> runs;
    const GitStash stash{2, "On main: wip", "2026-12-19T10:00:00Z", std::string("abc123")};
    QMenu menu;
    StashActionsMenu::fill(
        menu, v.git.areas(), "shop", stash,
        [&runs](std::string checkout, GitStash s, GitStashAction action) {
            EXPECT_EQ(checkout, "shop");
            runs.emplace_back(std::move(s), action);
        },
        &menu);
    // Both runs are checked without settle(), so the callback has to be called within trigger().
    stashActionsMenuItem(menu, StashActions::kApply)->trigger();
    stashActionsMenuItem(menu, StashActions::kPop)->trigger();
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0], std::make_pair(stash, GitStashAction::Apply));
    EXPECT_EQ(runs[1], std::make_pair(stash, GitStashAction::Pop));

    stashActionsMenuItem(menu, StashActions::kDrop)->trigger();
    v.settle();
    // Still the two runs from above: Drop must not reach the callback before the question is
    // answered.
    EXPECT_EQ(runs.size(), 2u);
    ASSERT_TRUE(v.questions().pendingRemoval());
    EXPECT_EQ(v.questions().pendingRemoval()->target, PendingRemoval::Target(PendingRemoval::Stash{"shop", stash}));
    EXPECT_FALSE(v.questions().pendingRemoval()->forced);
    // The question is the removal alert's, asked with the stash's message.
    ASSERT_NE(v.alert(GitDialogs::Dialog::Removal), nullptr);
    // The stash's message "On main: wip" is turned round for reading, into "wip (main)".
    EXPECT_EQ(v.alert(GitDialogs::Dialog::Removal)->text(), QStringLiteral("Drop the stash \"wip (main)\"?"));
    EXPECT_TRUE(v.removals.empty());
}

TEST(StashActionsMenu, AStashWithoutAHashCanOnlyBeApplied) {
    GitDialogsView v;
    QMenu menu;
    // The run callback may be left empty, as the entries are only looked at and never triggered.
    StashActionsMenu::fill(menu, v.git.areas(), "shop", GitStash{0, "On main: wip", "", std::nullopt}, {}, &menu);
    EXPECT_FALSE(stashActionsMenuItem(menu, StashActions::kShow)->isEnabled());
    EXPECT_TRUE(stashActionsMenuItem(menu, StashActions::kApply)->isEnabled());
    EXPECT_FALSE(stashActionsMenuItem(menu, StashActions::kPop)->isEnabled());
    EXPECT_FALSE(stashActionsMenuItem(menu, StashActions::kDrop)->isEnabled());

    GitDialogsView remote(false);
    QMenu other;
    StashActionsMenu::fill(other, remote.git.areas(), "shop", GitStash{0, "x", "", std::string("abc")}, {}, &other);
    // On another's box Drop is left out altogether, not just disabled, and no separator may be
    // left hanging at the menu's end.
    EXPECT_EQ(stashActionsMenuItem(other, StashActions::kDrop), nullptr);
    EXPECT_FALSE(other.actions().back()->isSeparator());
}

}  // namespace
}  // namespace tolvan::ui::testing
