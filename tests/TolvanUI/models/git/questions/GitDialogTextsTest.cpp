/*
 * Checks the wording, buttons and default answer of the dialogs asked before Git operations. Each
 * test fills in a pending question, passes it to the matching `GitDialogTexts` function and reads
 * the returned `GitAlert` as a value; no window is opened and no Git command is run. The alert's
 * message is a list of runs, which `messageText` joins, so most tests compare the joined text and
 * the trust tests also look at the runs. Where an answer is destructive, the tests expect Cancel
 * to be the default.
 */
#include "TolvanUI/models/git/questions/GitDialogTexts.h"

#include <gtest/gtest.h>

#include "TolvanUI/models/scope/questions/ConflictPick.h"
#include "TolvanUI/models/scope/questions/PendingDiscard.h"
#include "TolvanUI/models/scope/questions/PendingLeave.h"
#include "TolvanUI/models/scope/questions/PendingPick.h"
#include "TolvanUI/models/scope/questions/PendingRemoval.h"
#include "TolvanUI/models/scope/questions/PendingSwitch.h"
#include "TolvanUI/models/scope/questions/TrustQuestion.h"
#include "tests/TolvanUI/support/FakeGitReads.h"

namespace tolvan::ui::testing {
namespace {

// Gives the first button with this id, or null when the alert doesn't offer it. The pointer goes
// into `alert.buttons`, so it is valid only while that alert lives and its list is unchanged.
const GitAlert::Button* gitDialogTextsButton(const GitAlert& alert, const char* id) {
    for (const GitAlert::Button& button : alert.buttons)
        if (button.id == QLatin1String(id)) return &button;
    return nullptr;
}

TEST(GitDialogTexts, SwitchTitleCountsFilesAndMessageNamesTheStash) {
    PendingSwitch asked{"shop", "feature/cart", 1, false, false};
    GitAlert one = GitDialogTexts::switchAlert(asked, QStringLiteral("shop"));
    EXPECT_EQ(one.title, QStringLiteral("1 uncommitted file"));
    // The name of the stash holds the target branch, so it can be recognised later in the list of
    // stashes.
    EXPECT_EQ(one.messageText(), QStringLiteral("shop is about to switch to feature/cart. Stash them as \"tolvanbox: "
                                                "before switching to "
                                                "feature/cart\" (they come back from Stashes, in the Git menu and "
                                                "under the worktree), "
                                                "or take them along (Git refuses when they would be overwritten)."));
    EXPECT_EQ(one.buttonTexts(), (QStringList{"Stash and Switch", "Take Them Along", "Cancel"}));
    // The same question is asked again with another count, which shows that the plural follows
    // `files` alone.
    asked.files = 2;
    EXPECT_EQ(GitDialogTexts::switchAlert(asked, QStringLiteral("shop")).title, QStringLiteral("2 uncommitted files"));
}

TEST(GitDialogTexts, LeaveWordsOneOrManyCommitsAndOffersSwitchAnywayOnlyOnTheOwnBox) {
    struct Case {
        std::int64_t count;
        bool ownBox;
        QString title;
        QString it;
        QStringList buttons;
    };
    // The count picks both the title's plural and the pronoun in the message. On a box that isn't
    // the user's own, "Switch Anyway" is left out, so making a branch or cancelling are the
    // answers left.
    const Case cases[] = {
        {1, true, "1 commit is on no branch", "it", {"Make a Branch First\u2026", "Switch Anyway", "Cancel"}},
        {3, true, "3 commits are on no branch", "them", {"Make a Branch First\u2026", "Switch Anyway", "Cancel"}},
        {3, false, "3 commits are on no branch", "them", {"Make a Branch First\u2026", "Cancel"}},
    };
    for (const Case& c : cases) {
        // Two cases share the title "3 commits are on no branch", so the kind of box is added to
        // tell their failures apart.
        SCOPED_TRACE(c.title.toStdString() + (c.ownBox ? " own" : " remote"));
        const GitAlert alert =
            GitDialogTexts::leaveAlert(PendingLeave{"shop", "main", c.count, "0a1b2c3d", false}, "shop", c.ownBox);
        EXPECT_EQ(alert.title, c.title);
        EXPECT_EQ(alert.buttonTexts(), c.buttons);
        // `arg` replaces all four `%1` at once, so one pronoun fills the whole message.
        EXPECT_EQ(alert.messageText(), QStringLiteral("shop is on a detached HEAD (0a1b2c3d). Switching "
                                                      "to main leaves %1 on no branch: "
                                                      "nothing lists %1 after that (Git keeps %1 in its "
                                                      "reflog for a while). Make a branch "
                                                      "here to keep %1, or switch anyway: Switch Back "
                                                      "in the banner brings you back.")
                                           .arg(c.it));
        // A destructive answer makes Cancel the default.
        EXPECT_EQ(alert.cancelIsDefault, c.ownBox);
    }
}

TEST(GitDialogTexts, CheckoutNameFallsBackFromWorktreeToRepositoryToId) {
    FakeGitReads git;
    // One repository with one worktree covers the three steps. `shop--cart` is a known worktree
    // and gives its name. `shop--other` is not, but it starts with the id of a known repository
    // and gives that one's name. `gone--x` matches neither, so the id itself is shown.
    git.repos = {GitRepo{"shop", "Shop", "/home/you/shop", std::nullopt}};
    GitWorktree tree;
    tree.id = "shop--cart";
    tree.name = "cart";
    tree.path = "/home/you/cart";
    git.setWorktrees("shop", {tree});
    EXPECT_EQ(GitDialogTexts::checkoutName(git, "shop--cart"), QStringLiteral("cart"));
    EXPECT_EQ(GitDialogTexts::checkoutName(git, "shop--other"), QStringLiteral("Shop"));
    EXPECT_EQ(GitDialogTexts::checkoutName(git, "gone--x"), QStringLiteral("gone--x"));
}

TEST(GitDialogTexts, TrustPrefixStopTrustingAndEntries) {
    struct Case {
        const char* name;
        bool repoTrusts;
        bool driversTrusted;
        QString prefix;
        bool stop;
    };
    // Two flags make three states: whether the repository was trusted at some time, and whether
    // that still holds for the present entries. The offer to stop trusting follows the first flag,
    // so it is there even when the entries have changed since.
    const Case cases[] = {
        {"never trusted", false, false, "", false},
        {"changed since", true, false, "Trusted before, but they changed since. ", true},
        {"trusted now", true, true, "Trusted now. ", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TrustQuestion asked;
        asked.repo = GitRepo{"shop", "Shop", "/home/you/shop", c.repoTrusts};
        // One entry from the repository's own config and one from a worktree's. The worktree entry
        // alone gets "(this worktree)" behind its value. The `%f` in the first value has to come
        // through as it is.
        asked.drivers.drivers = {{"local", "filter.lfs.smudge", "git-lfs smudge %f"},
                                 {"worktree", "diff.x.textconv", "cat"}};
        asked.drivers.fingerprint = "f1";
        asked.drivers.trusted = c.driversTrusted;
        const GitAlert alert = GitDialogTexts::trustAlert(asked);
        EXPECT_EQ(alert.title, QStringLiteral("Trust Shop's own filters?"));
        const QString message = alert.messageText();
        // In the first case the prefix is empty, so this also checks that the message then starts
        // straight with "Tolvanbox reads".
        EXPECT_TRUE(message.startsWith(c.prefix + QStringLiteral("Tolvanbox reads this repo without")));
        EXPECT_TRUE(
            message.contains(QStringLiteral("in the terminal:\n\nfilter.lfs.smudge = git-lfs smudge %f\n"
                                            "diff.x.textconv = cat (this worktree)\n\nTrust ends by itself")));
        EXPECT_EQ(gitDialogTextsButton(alert, GitDialogTexts::kStopTrusting) != nullptr, c.stop);
        EXPECT_TRUE(alert.cancelIsDefault);
        // Only the entries are shown in monospace.
        ASSERT_EQ(alert.message.size(), 3u);
        EXPECT_TRUE(alert.message[1].monospace);
        EXPECT_FALSE(alert.message[0].monospace);
    }
}

TEST(GitDialogTexts, TrustWithoutEntriesHasNoMonospaceRun) {
    TrustQuestion asked;
    asked.repo = GitRepo{"shop", "Shop", "/p", std::nullopt};
    const GitAlert alert = GitDialogTexts::trustAlert(asked);
    // With no entries the middle run is left out, not kept empty. The line breaks around it belong
    // to the outer runs, which is why four of them meet in the joined text.
    EXPECT_EQ(alert.message.size(), 2u);
    EXPECT_TRUE(alert.messageText().contains(QStringLiteral("terminal:\n\n\n\nTrust ends")));
}

TEST(GitDialogTexts, ConfigTextShowsControlsAndDropsBidiOverrides) {
    struct Case {
        std::string in;
        QString out;
    };
    // A control character below U+0020 becomes the symbol at U+2400 plus its code: tab, 9, gives
    // U+2409, and escape, 0x1B, gives U+241B. Delete is 0x7F and has its own symbol, U+2421.
    // U+0085 has no such symbol and is written as its hex code, `<85>`. The direction controls
    // U+202E and U+2066 are dropped, because they would change the order in which the text around
    // them is displayed.
    const Case cases[] = {
        {"cat", "cat"},
        {"a\tb\nc", QStringLiteral("a\u2409b\u240Ac")},
        {"x\x1b[31m", QStringLiteral("x\u241B[31m")},
        {"del\x7f", QStringLiteral("del\u2421")},
        {"evil \xE2\x80\xAE"
         "txt.exe",
         "evil txt.exe"},  // U+202E
        {"iso\xE2\x81\xA6"
         "late",
         "isolate"},                 // U+2066
        {"c1 \xC2\x85", "c1 <85>"},  // U+0085
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(GitDialogTexts::visibleConfigText(c.in), c.out);
    }
}

TEST(GitDialogTexts, ConflictPickLabelsFollowMissingSidesUnlessBinary) {
    struct Case {
        const char* name;
        bool binary;
        bool ours;
        bool theirs;
        QStringList buttons;
        QString start;
    };
    // "(Deleted)" marks the side that has no content, but not for a binary file: its buttons stay
    // plain even when our side is missing, and the message says that the file is not text instead
    // of naming the deletion.
    const Case cases[] = {
        {"deleted on our side",
         false,
         false,
         true,
         {"Ours (Deleted)", "Theirs", "Cancel"},
         "One side deleted the file."},
        {"deleted on theirs", false, true, false, {"Ours", "Theirs (Deleted)", "Cancel"}, "One side deleted the file."},
        {"binary, a side missing",
         true,
         false,
         true,
         {"Ours", "Theirs", "Cancel"},
         "The file is not text, so one side is taken whole."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GitConflict conflict;
        conflict.path = "assets/logo.png";
        conflict.binary = c.binary;
        // A side that isn't set stays without a value, which is what stands for a deleted file
        // here.
        if (c.ours) conflict.ours = "o";
        if (c.theirs) conflict.theirs = "t";
        conflict.oursLabel = "main";
        conflict.theirsLabel = "feature";
        const GitAlert alert = GitDialogTexts::conflictPickAlert(ConflictPick{"shop", conflict});
        // The title names just the last part of `assets/logo.png`.
        EXPECT_EQ(alert.title, QStringLiteral("Take a side in logo.png"));
        EXPECT_EQ(alert.buttonTexts(), c.buttons);
        EXPECT_EQ(alert.messageText(), c.start + QStringLiteral(" Ours: main, theirs: feature."));
    }
}

TEST(GitDialogTexts, RemovalButtonByTargetAndForcedWithReasonAsMessage) {
    GitWorktree tree;
    tree.id = "shop--cart";
    tree.name = "cart";
    tree.path = "/home/you/cart";
    struct Case {
        const char* name;
        PendingRemoval removal;
        QString button;
        QString message;
    };
    // The button's word depends on what is removed: Remove for a worktree or repository, Delete
    // for a branch, Drop for a stash. A forced removal says "Delete Anyway" whatever the target,
    // and its reason replaces the explanation passed in. The others have no reason and show that
    // explanation.
    const Case cases[] = {
        {"worktree", {tree, false, std::nullopt}, "Remove", "explained"},
        {"forced worktree", {tree, true, std::string("cart has changes.")}, "Delete Anyway", "cart has changes."},
        {"branch", {PendingRemoval::Branch{"shop", "old"}, false, std::nullopt}, "Delete", "explained"},
        {"forced branch",
         {PendingRemoval::Branch{"shop", "old"}, true, std::string("old is not merged. Its commits are only in it.")},
         "Delete Anyway",
         "old is not merged. Its commits are only in it."},
        {"stash",
         {PendingRemoval::Stash{"shop", GitStash{0, "On main: wip", "", std::string("abc")}}, false, std::nullopt},
         "Drop",
         "explained"},
        {"repository", {GitRepo{"shop", "Shop", "/p", std::nullopt}, false, std::nullopt}, "Remove", "explained"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const GitAlert alert = GitDialogTexts::removalAlert(c.removal, QStringLiteral("explained"));
        EXPECT_EQ(alert.title, c.removal.question());
        EXPECT_EQ(alert.messageText(), c.message);
        // The buttons are read by position below, destructive answer first and Cancel second, so
        // the size has to be right before that.
        ASSERT_EQ(alert.buttons.size(), 2u);
        EXPECT_EQ(alert.buttons[0].text, c.button);
        EXPECT_EQ(alert.buttons[0].role, GitAlert::Role::Destructive);
        EXPECT_EQ(alert.buttons[1].role, GitAlert::Role::Cancel);
        EXPECT_TRUE(alert.cancelIsDefault);
    }
}

TEST(GitDialogTexts, RollbackIsDestructiveAndPickIsNot) {
    PendingDiscard discard;
    discard.checkout = "shop";
    discard.request.paths = {"src/a.cpp"};
    const GitAlert rollback = GitDialogTexts::rollbackDialog(discard);
    // Title and message come from the pending question itself, so the dialog can't drift from the
    // wording used there.
    EXPECT_EQ(rollback.title, discard.question());
    EXPECT_EQ(rollback.messageText(), discard.explanation());
    EXPECT_EQ(rollback.buttons[0].text, QStringLiteral("Rollback"));
    EXPECT_EQ(rollback.buttons[0].role, GitAlert::Role::Destructive);
    EXPECT_TRUE(rollback.cancelIsDefault);

    // Cherry-pick and revert share one dialog and differ in the button's text. Both get a plain
    // button, unlike the rollback above.
    for (const GitPick pick : {GitPick::CherryPick, GitPick::Revert}) {
        PendingPick asked;
        asked.checkout = "shop";
        asked.pick = pick;
        asked.branch = "main";
        const GitAlert alert = GitDialogTexts::pickDialog(asked);
        EXPECT_EQ(alert.buttons[0].text,
                  pick == GitPick::CherryPick ? QStringLiteral("Cherry-pick") : QStringLiteral("Revert"));
        EXPECT_EQ(alert.buttons[0].role, GitAlert::Role::Plain);
        EXPECT_EQ(alert.title, asked.question());
    }
}

}  // namespace
}  // namespace tolvan::ui::testing
