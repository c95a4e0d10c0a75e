/*
 * Checks the wording of the question asked before something is removed: a worktree, branch, stash
 * or repository. One removal type holds any of these targets plus a flag for a forced attempt, and
 * it builds both texts from them. The explanation also takes the list of projects and a project to
 * leave out, which matter for a repository because other projects may hold it too.
 */
#include "TolvanUI/models/scope/questions/PendingRemoval.h"

#include <gtest/gtest.h>

#include "TolvanCore/workspace/Project.h"

namespace tolvan::ui::testing {
namespace {

// Without a branch the tree stands for a detached checkout, and the explanation then says "The
// branch stays" without a name.
GitWorktree pendingRemovalTree(std::optional<std::string> branch) {
    GitWorktree tree;
    tree.id = "shop--cart";
    tree.name = "cart";
    tree.path = "/home/you/cart";
    tree.branch = std::move(branch);
    return tree;
}

TEST(PendingRemovalTexts, QuestionAndExplanationByTarget) {
    struct Case {
        const char* name;
        // The flag in the middle changes the question, not the explanation: a forced worktree is
        // said to have uncommitted changes, a forced branch to be unmerged. The text "dirty" in
        // the last member appears in neither.
        PendingRemoval removal;
        QString question;
        QString explanation;
    };
    // The subject "On main: wip" is shown as "wip (main)", with the message first. The "WIP on
    // main: ..." form below has no message of the person's own and is shown unchanged.
    const GitStash wip{0, "On main: wip", "", std::string("abc")};
    const GitStash automatic{1, "WIP on main: 0a1b2c3 Fix", "", std::string("def")};
    const Case cases[] = {
        {"worktree",
         {pendingRemovalTree("cart"), false, std::nullopt},
         "Remove the worktree cart?",
         "Its folder /home/you/cart goes. The branch cart stays."},
        {"detached worktree",
         {pendingRemovalTree(std::nullopt), false, std::nullopt},
         "Remove the worktree cart?",
         "Its folder /home/you/cart goes. The branch stays."},
        {"forced worktree",
         {pendingRemovalTree("cart"), true, std::string("dirty")},
         "cart has uncommitted changes",
         "Its folder /home/you/cart goes. The branch cart stays."},
        {"branch",
         {PendingRemoval::Branch{"shop", "old"}, false, std::nullopt},
         "Delete the branch old?",
         "The local branch goes, the remote one stays."},
        {"forced branch",
         {PendingRemoval::Branch{"shop", "old"}, true, std::nullopt},
         "old is not merged",
         "The local branch goes, the remote one stays."},
        {"stash",
         {PendingRemoval::Stash{"shop", wip}, false, std::nullopt},
         "Drop the stash \"wip (main)\"?",
         "The changes in it go with it. This cannot be undone here."},
        {"git's own stash subject",
         {PendingRemoval::Stash{"shop", automatic}, false, std::nullopt},
         "Drop the stash \"WIP on main: 0a1b2c3 Fix\"?",
         "The changes in it go with it. This cannot be undone here."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.removal.question(), c.question);
        // Worktrees, branches and stashes are explained without any projects, so an empty list and
        // no project to leave out are enough.
        EXPECT_EQ(c.removal.explanation({}, std::nullopt), c.explanation);
    }
}

TEST(PendingRemovalTexts, RepositoryNamesTheOtherProjectsHoldingItInProjectOrder) {
    // Three of the four hold r1: shop, billing and ops. Billing lists it second and notes does not
    // list it, so the test covers both a match that is not the first entry and a project that must
    // be skipped.
    const std::vector<Project> projects = {
        Project::make("shop", "Shop", {"r1"}, {}, {}), Project::make("billing", "Billing", {"r2", "r1"}, {}, {}),
        Project::make("notes", "Notes", {"r2"}, {}, {}), Project::make("ops", "Ops", {"r1"}, {}, {})};
    const PendingRemoval removal{GitRepo{"r1", "shop-repo", "/home/you/shop", std::nullopt}, false, std::nullopt};
    EXPECT_EQ(removal.question(), QStringLiteral("Remove shop-repo from Tolvanbox?"));
    // This part does not depend on the projects. The sentence naming them is appended with its own
    // leading space, so it can be missing without leaving a trace.
    const QString base = QStringLiteral(
        "Tolvanbox forgets it, in every project. The folder /home/you/shop stays "
        "on disk with its worktrees, branches "
        "and stashes; diff, log and file cards of it stop working. Add it again "
        "with + in Repos.");
    struct Case {
        // The project id to leave out of the names. With shop left out the text names Billing and
        // Ops; with no value all three holders are named, in the order of the list and by display
        // name.
        std::optional<std::string> leaveOut;
        QString tail;
    };
    const Case cases[] = {
        {std::string("shop"), " It leaves Billing, Ops too."},
        {std::string("billing"), " It leaves Shop, Ops too."},
        {std::nullopt, " It leaves Shop, Billing, Ops too."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.leaveOut.value_or("none"));
        EXPECT_EQ(removal.explanation(projects, c.leaveOut), base + c.tail);
    }
    const std::vector<Project> alone = {Project::make("shop", "Shop", {"r1"}, {}, {})};
    // When the project left out is the only holder, no names remain and the closing sentence is
    // dropped altogether.
    EXPECT_EQ(removal.explanation(alone, std::string("shop")), base);
}

}  // namespace
}  // namespace tolvan::ui::testing
