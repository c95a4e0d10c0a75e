/*
 * Checks the records behind the Git confirmation dialogs: the texts they build, the ids that tell
 * one question from another, and how GitQuestions holds the one presented. The first two tests
 * fill the records by hand and compare their wording and ids. The last ties a record to its
 * holder: setting a question replaces the old one and signals, and clearing takes an id, so a
 * dialog that closes late cannot remove its successor.
 */
#include "TolvanUI/models/git/steps/GitQuestions.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

namespace tolvan::ui {
namespace {

// `fresh` says how many of the paths are new files, and std::nullopt means that this is not known.
// `named` replaces the name the question would take from the paths.
PendingDiscard discardOf(std::vector<std::string> paths, std::optional<std::int64_t> fresh,
                         std::optional<std::string> named = std::nullopt) {
    PendingDiscard d;
    d.checkout = "web";
    d.request.command = GitStageCommand::Discard;
    d.request.paths = std::move(paths);
    d.named = std::move(named);
    d.newFiles = fresh;
    return d;
}

TEST(GitQuestions, TheRollbackQuestionNamesWhatIsLostAndWhetherFilesAreDeleted) {
    PendingDiscard hunk = discardOf({"src/app/main.c"}, 0);
    // A hunk range changes the wording: the question speaks of the hunk and no longer of the file
    // in `paths`.
    hunk.request.hunk = GitHunkRange{10, 3, 12, 4};
    struct Case {
        const char* what;
        PendingDiscard discard;
        const char* question;
        const char* explanation;
    };
    // The changed files are the paths less the new ones: 5 paths with 2 new leave 3. When that
    // gives 0, as with 3 of 3, the sentence about changed files is dropped. Each count picks its
    // own singular or plural. With an unknown count the text stays general and gives no number.
    const Case cases[] = {
        {"one changed file", discardOf({"src/app/main.c"}, 0), "Rollback main.c?",
         "It goes back to the last commit, in the working tree and the index. This cannot be undone."},
        {"one new file", discardOf({"notes.txt"}, 1), "Rollback notes.txt?",
         "It is new (added or untracked), so it is deleted from the disk. This cannot be undone."},
        {"five files, two new", discardOf({"a", "b", "c", "d", "e"}, 2), "Rollback 5 files?",
         "2 new files (added or untracked) are deleted from the disk, with any folder they leave empty. "
         "3 changed files go back to the last commit, in the working tree and the index. This cannot be undone."},
        {"three new files", discardOf({"a", "b", "c"}, 3), "Rollback 3 files?",
         "3 new files (added or untracked) are deleted from the disk, with any folder they leave empty. "
         "This cannot be undone."},
        {"two files, one new", discardOf({"a", "b"}, 1), "Rollback 2 files?",
         "1 new file (added or untracked) is deleted from the disk, with any folder they leave empty. "
         "1 changed file goes back to the last commit, in the working tree and the index. This cannot be undone."},
        {"new files not known", discardOf({"a", "b"}, std::nullopt, "src (2 files)"), "Rollback src (2 files)?",
         "The working tree and the index go back to the last commit. A new file is deleted. This cannot be undone."},
        {"one hunk", hunk, "Rollback this hunk?",
         "Its lines in the working tree go back to what is staged. This cannot be undone."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.discard.question(), QString::fromUtf8(c.question));
        EXPECT_EQ(c.discard.explanation(), QString::fromUtf8(c.explanation));
    }
    // The id joins the checkout and the paths, with a newline between paths, and leaves out the
    // count of new files. For a hunk it ends in the new start, 12 here, so two hunks of one file
    // get different ids.
    EXPECT_EQ(discardOf({"a", "b"}, 0).id(), "weba\nb");
    EXPECT_EQ(hunk.id(), "websrc/app/main.c12");
}

TEST(GitQuestions, PickAndRemovalRecordsWordAndNameThemselves) {
    PendingPick pick;
    pick.checkout = "web";
    pick.commit.hash = "1a2b3c4d5e6f";
    pick.commit.shortHash = "1a2b3c4";
    pick.commit.subject = "Fix the login";
    pick.branch = "main";
    // No kind has been set yet, so this also checks that a pick is a cherry-pick by default. The
    // texts use the short hash, the id the full one.
    EXPECT_EQ(pick.question(), QStringLiteral("Cherry-pick 1a2b3c4 \u201CFix the login\u201D onto main?"));
    EXPECT_EQ(pick.explanation(), QStringLiteral("A copy of it becomes a new commit on main. Nothing is pushed."));
    EXPECT_EQ(pick.id(), "webcherryPick1a2b3c4d5e6f");
    pick.pick = GitPick::Revert;
    EXPECT_EQ(pick.question(), QStringLiteral("Revert 1a2b3c4 \u201CFix the login\u201D?"));
    EXPECT_EQ(pick.explanation(), QStringLiteral("A new commit on main undoes its changes. Nothing is pushed."));

    GitWorktree fix;
    fix.id = "web--fix";
    GitStash noHash;
    noHash.index = 2;
    // The copy differs only in its hash. A stash's index shifts when a newer one is added or
    // dropped, so the id prefers the hash and falls back to the index.
    GitStash hashed = noHash;
    hashed.hash = "feedbeef";
    GitRepo web;
    web.id = "web";
    struct Case {
        PendingRemoval removal;
        const char* id;
    };
    // The "!" marks the flag in the second field for branches and worktrees. Stashes and
    // repositories ignore it, as the rows with true and no "!" show.
    const Case cases[] = {
        {{PendingRemoval::Branch{"web", "old"}, true, std::nullopt}, "b:web:old!"},
        {{PendingRemoval::Branch{"web", "old"}, false, std::nullopt}, "b:web:old"},
        {{PendingRemoval::Stash{"web", noHash}, true, std::nullopt}, "s:web:2"},
        {{PendingRemoval::Stash{"web", hashed}, false, std::nullopt}, "s:web:feedbeef"},
        {{fix, true, std::nullopt}, "w:web--fix!"},
        {{web, true, std::nullopt}, "r:web"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(c.removal.id(), c.id);
    }
    EXPECT_EQ((NewBranchDraft{"web", std::nullopt, false}.id()), "web HEAD");
    EXPECT_EQ((NewBranchDraft{"web", std::string("v2"), true}.id()), "web v2");
    // Neither the count 3 nor the hash is part of the id, so the same question with newer numbers
    // keeps its id.
    EXPECT_EQ((PendingLeave{"web", "main", 3, "1a2b3c4d", false}.id()), "web main leave");
}

TEST(GitQuestions, ANewQuestionReplacesTheOldAndAClearActsOnlyOnThePresentedOne) {
    GitQuestions questions;
    // The spy must be there before the first question is set, because the counts below include
    // each signal from the start.
    QSignalSpy changed(&questions, &GitQuestions::pendingSwitchChanged);
    const PendingSwitch first{"web", "feature", 4, false, false};
    const PendingSwitch second{"web", "main", 0, true, false};
    questions.setPendingSwitch(first);
    questions.setPendingSwitch(first);  // the same question again still shows anew
    EXPECT_EQ(changed.count(), 2);
    questions.setPendingSwitch(second);
    // The id belongs to a question already replaced, so this must neither clear the second one nor
    // signal: the count stays at 3.
    questions.clearPendingSwitch(first.id());  // the dialog of the older question closed
    ASSERT_TRUE(questions.pendingSwitch());
    EXPECT_EQ(*questions.pendingSwitch(), second);
    EXPECT_EQ(changed.count(), 3);
    questions.clearPendingSwitch(second.id());
    EXPECT_FALSE(questions.pendingSwitch());
    EXPECT_EQ(changed.count(), 4);
}

}  // namespace
}  // namespace tolvan::ui
