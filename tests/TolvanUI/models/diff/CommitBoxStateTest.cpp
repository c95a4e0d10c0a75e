/*
 * Checks the commit box in two halves. The static functions shows and of turn a status, a message
 * and some flags into what the box displays, with no card behind them. commit, continueOperation
 * and fillLastMessage work on a DiffCardModel instead: they read its message and state, send a
 * step or a read through fakes, and change the box by what came back. The harness runs them to
 * their end before the box is looked at, and each of their cases gets a fresh harness and card, so
 * no text carries over.
 */
#include "TolvanUI/models/diff/CommitBoxState.h"

#include <gtest/gtest.h>

#include "TolvanCore/git/log/GitLastMessage.h"
#include "tests/TolvanUI/models/diff/DiffCardFixture.h"
#include "tests/TolvanUI/models/git/steps/GitStepFixture.h"
#include "tests/TolvanUI/support/BoxHarness.h"
#include "tests/TolvanUI/support/FakeGitSteps.h"

namespace tolvan::ui::testing {
namespace {

using Status = GitFileChange::Status;
using tolvan::testing::FakeFailure;

// Without an upstream and an ahead count the box treats the last commit as not pushed. An ahead of
// 0 is different: it says that commit is already on the upstream.
GitStatus commitBoxStatus(std::vector<GitStatusEntry> entries, std::optional<std::string> upstream = std::nullopt,
                          std::optional<std::int64_t> ahead = std::nullopt) {
    GitStatus s;
    s.branch = "main";
    s.upstream = std::move(upstream);
    s.ahead = ahead;
    s.entries = std::move(entries);
    return s;
}

// Where the box shows: not while a merge waits on its conflicts or a rebase
// runs, but at a rebase's edit stop, whose commit waits to be amended.
TEST(CommitBoxState, TheBoxShowsWhereACommitBelongs) {
    const auto stopped = [](std::optional<GitOperation> operation, int conflicted, bool editStop) {
        GitStatus s = commitBoxStatus({});
        s.operation = operation;
        for (int i = 0; i < conflicted; ++i)
            s.entries.push_back(GitStatusEntry{.path = "c" + std::to_string(i), .conflicted = true});
        if (editStop) s.editStop = std::string(40, 'a');
        return s;
    };
    // A merge hides the box only while entries are conflicted; a rebase hides it even with none
    // left, unless it has an edit stop. A cherry-pick and a stash apply leave it up despite a
    // conflict, so the operation and the conflicts have to be read together. A missing status
    // shows the box.
    const struct {
        const char* what;
        std::optional<GitStatus> status;
        bool shows;
    } cases[] = {
        {"no status yet", std::nullopt, true},
        {"a branch", stopped(std::nullopt, 0, false), true},
        {"a stash apply that conflicted", stopped(std::nullopt, 1, false), true},
        {"a merge on its conflicts", stopped(GitOperation::Merge, 1, false), false},
        {"a merge resolved", stopped(GitOperation::Merge, 0, false), true},
        {"a cherry-pick on its conflicts", stopped(GitOperation::CherryPick, 1, false), true},
        {"a rebase on its conflicts", stopped(GitOperation::Rebase, 1, false), false},
        {"a rebase resolved", stopped(GitOperation::Rebase, 0, false), false},
        {"a rebase's edit stop", stopped(GitOperation::Rebase, 0, true), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(CommitBoxState::shows(true, true, c.status), c.shows);
        // Each of the first two flags hides the box by itself, whatever the status.
        EXPECT_FALSE(CommitBoxState::shows(false, true, c.status));
        EXPECT_FALSE(CommitBoxState::shows(true, false, c.status));
    }
}

TEST(CommitBoxState, WhatTheBoxOffersFollowsMessageAmendStatusAndBusy) {
    // a.c has both a staged and an unstaged change and counts on both sides, so three entries read
    // as 1 staged and 3 not staged: a.c, b.c and the untracked new.c.
    const GitStatus staged = commitBoxStatus({diffEntry("a.c", Status::Modified, Status::Modified),
                                              diffEntry("b.c", std::nullopt, Status::Modified),
                                              diffEntry("new.c", std::nullopt, std::nullopt, true)});
    const GitStatus nothingStaged = commitBoxStatus({diffEntry("b.c", std::nullopt, Status::Modified)});
    // Only the ahead count tells these two apart. With 0 the commit to amend is already on the
    // upstream; with 2 it is still local.
    const GitStatus pushed = commitBoxStatus({diffEntry("a.c", Status::Modified, std::nullopt)}, "origin/main", 0);
    const GitStatus unpushed = commitBoxStatus({diffEntry("a.c", Status::Modified, std::nullopt)}, "origin/main", 2);
    struct Case {
        const char* what;
        std::optional<GitStatus> status;
        QString message;
        bool amend;
        std::optional<QString> busy;
        bool canCommit;
        bool pushEnabled;
        bool warning;
        QString statusLine;
    };
    // Committing needs a message that is not blank, no running step, and either a staged file or
    // Amend. Pushing needs the same, and is also off while a pushed commit is amended, since the
    // rewritten commit no longer fast-forwards its upstream. That case warns but leaves canCommit
    // true, so the amend itself stays possible. A running step replaces the counts with its own
    // text.
    const Case cases[] = {
        {"staged files and a message", staged, "Fix", false, std::nullopt, true, true, false,
         "1 staged \u00b7 3 not staged"},
        {"only blanks and new lines", staged, " \n\t\n", false, std::nullopt, false, false, false,
         "1 staged \u00b7 3 not staged"},
        {"nothing staged", nothingStaged, "Fix", false, std::nullopt, false, false, false,
         "0 staged \u00b7 1 not staged"},
        {"nothing staged but amending", nothingStaged, "Fix", true, std::nullopt, true, true, false,
         "0 staged \u00b7 1 not staged"},
        {"no status yet: counts 0, not pushed", std::nullopt, "Fix", true, std::nullopt, true, true, false,
         "0 staged \u00b7 0 not staged"},
        {"a step runs", staged, "Fix", false, QStringLiteral("Pulling\u2026"), false, false, false, "Pulling\u2026"},
        {"amending a pushed commit", pushed, "Fix", true, std::nullopt, true, false, true,
         "1 staged \u00b7 0 not staged"},
        {"a pushed commit, not amending", pushed, "Fix", false, std::nullopt, true, true, false,
         "1 staged \u00b7 0 not staged"},
        {"amending an unpushed commit", unpushed, "Fix", true, std::nullopt, true, true, false,
         "1 staged \u00b7 0 not staged"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const CommitBoxState s =
            CommitBoxState::of({c.status, c.message, c.amend, c.busy, true, "Ctrl+Enter", true, true});
        EXPECT_EQ(s.canCommit, c.canCommit);
        EXPECT_EQ(s.pushEnabled, c.pushEnabled);
        EXPECT_EQ(s.warning, c.warning);
        EXPECT_EQ(s.statusLine, c.statusLine);
    }
}

TEST(CommitBoxState, LabelsNameTheKeyOnlyWhileItActs) {
    struct Case {
        const char* what;
        bool amend;
        bool live;
        QString key;
        QString title;
        QString push;
        QString tip;
    };
    // Amend changes both titles but not the tooltip. A card that is not live drops the key from
    // the title, while the tooltip keeps it and says when it works. An empty key leaves plain
    // Commit, without a trailing space.
    const Case cases[] = {
        {"live", false, true, "Ctrl+Enter", "Commit Ctrl+Enter", "Commit and Push",
         "Commit the staged files (Ctrl+Enter), or \u25be to push them too."},
        {"not the current card", false, false, "Ctrl+Enter", "Commit", "Commit and Push",
         "Commit the staged files (Ctrl+Enter when this card is the current one), or \u25be to push them too."},
        {"amending", true, true, "Ctrl+Enter", "Amend Ctrl+Enter", "Amend and Push",
         "Commit the staged files (Ctrl+Enter), or \u25be to push them too."},
        {"no key for the command", false, true, "", "Commit", "Commit and Push",
         "Commit the staged files (), or \u25be to push them too."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const CommitBoxState s =
            CommitBoxState::of({std::nullopt, "x", c.amend, std::nullopt, c.live, c.key, true, true});
        EXPECT_EQ(s.buttonTitle, c.title);
        EXPECT_EQ(s.pushTitle, c.push);
        EXPECT_EQ(s.buttonToolTip, c.tip);
    }
    // The hooks note only on another box, by what the project lets devices do.
    EXPECT_FALSE(CommitBoxState::of({}).hooksNote);
    // A false seventh value brings the note up and the eighth picks its text. The empty input
    // above shows no note, so the defaults must not read as another box.
    EXPECT_EQ(CommitBoxState::of({std::nullopt, "", false, std::nullopt, false, "", false, true}).hooksNote,
              QStringLiteral("Trusted like the terminal: hooks run code on the computer."));
    EXPECT_EQ(CommitBoxState::of({std::nullopt, "", false, std::nullopt, false, "", false, false}).hooksNote,
              QStringLiteral("The repo's hooks do not run from here."));
}

// The steps answer a result only when the commit ran and succeeded; a busy
// checkout or a refusal answers none (GitActions' own tests send them).
TEST(CommitBoxState, ACommitThatRanClearsTheBoxAndAFailedOneKeepsIt) {
    struct Case {
        const char* what;
        bool fails;
        bool push;
        const char* step;
        QString messageAfter;
        bool amendAfter;
    };
    // The step text is what the fake records: the checkout, the message, then amend and push where
    // they apply. The refused case expects the same step as the first and differs only in the
    // answer: message and amend both stay, ready for another try.
    const Case cases[] = {
        {"committed", false, false, "commit shop Fix the login\n amend", "", false},
        {"committed and pushed", false, true, "commit shop Fix the login\n amend push", "", false},
        {"refused, or the checkout was busy", true, false, "commit shop Fix the login\n amend", "Fix the login\n",
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BoxHarness h;
        FakeGitSteps steps;
        DiffCardModel diff(h.calls(), "shop", "HEAD", "WORKTREE");
        diff.commitBox().setMessage(QStringLiteral("Fix the login\n"));
        diff.commitBox().setAmend(true);
        // With no result set the fake answers none, which is how the failing case is made.
        if (!c.fails) steps.result = stepResult("[main 1a2b3c4] Fix the login\n");
        EXPECT_EQ(h.run(CommitBoxState::commit(steps, &diff, c.push)), !c.fails);
        // The message is handed on as written, with its new line.
        EXPECT_EQ(steps.calls, (std::vector<std::string>{c.step}));
        EXPECT_EQ(diff.commitBox().message(), c.messageAfter);
        EXPECT_EQ(diff.commitBox().amend(), c.amendAfter);
    }
}

// A merge is committed with the box's message when one is written, and the
// box empties once it made the commit; other operations never send it.
TEST(CommitBoxState, CommittingTheMergeTakesTheWrittenMessage) {
    struct Case {
        const char* what;
        GitOperation operation;
        GitOperationAction action;
        QString message;
        bool fails;
        const char* step;
        QString messageAfter;
    };
    // The message goes along only for Continue on a merge, and only when it is not blank: a space
    // and a new line are left out of the step and stay in the box. Clearing needs both a sent
    // message and a result. So a refused merge keeps its text, and so do an abort and a rebase
    // that succeed, because their step never carried it.
    const Case cases[] = {
        {"merge with a message", GitOperation::Merge, GitOperationAction::Continue, "Join feature\n", false,
         "continueOperation shop continue Join feature\n", ""},
        {"merge with a blank box", GitOperation::Merge, GitOperationAction::Continue, " \n", false,
         "continueOperation shop continue", " \n"},
        {"merge refused", GitOperation::Merge, GitOperationAction::Continue, "Join feature", true,
         "continueOperation shop continue Join feature", "Join feature"},
        {"abort keeps the message", GitOperation::Merge, GitOperationAction::Abort, "Join feature", false,
         "continueOperation shop abort", "Join feature"},
        {"a rebase goes on with its own messages", GitOperation::Rebase, GitOperationAction::Continue, "Mine", false,
         "continueOperation shop continue", "Mine"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BoxHarness h;
        FakeGitSteps steps;
        DiffCardModel diff(h.calls(), "shop", "HEAD", "WORKTREE");
        GitStatus stopped;
        stopped.branch = "main";
        stopped.operation = c.operation;
        // continueOperation is given only the action, so the operation has to be in the card's
        // status before the call.
        diff.setStatus(stopped);
        diff.commitBox().setMessage(c.message);
        if (!c.fails) steps.result = stepResult("merge done");
        h.run(CommitBoxState::continueOperation(steps, &diff, c.action));
        EXPECT_EQ(steps.calls, (std::vector<std::string>{c.step}));
        EXPECT_EQ(diff.commitBox().message(), c.messageAfter);
    }
}

TEST(CommitBoxState, TheLastMessageFillsOnlyABlankMessageWhileAmendStaysOn) {
    struct Case {
        const char* what;
        QString before;
        bool fails;
        // What happens while the read is on its way.
        std::function<void(DiffCardModel&)> meanwhile;
        QString after;
        bool asked;
    };
    // The field is checked before the read and again after it. Mine ends the fill before it asks,
    // so lastMessage is not called. Typed and a switched-off Amend come later, so the read is made
    // but its answer is dropped. A failed read leaves the field as it was.
    const Case cases[] = {
        {"blank field", "", false, nullptr, "Fix the login\n\nLonger text.\n", true},
        {"blanks only count as blank", "  \n", false, nullptr, "Fix the login\n\nLonger text.\n", true},
        {"a written message stays", "Mine", false, nullptr, "Mine", false},
        {"the read failed", "", true, nullptr, "", true},
        {"Amend went off meanwhile", "", false, [](DiffCardModel& d) { d.commitBox().setAmend(false); }, "", true},
        {"a message was written meanwhile", "", false,
         [](DiffCardModel& d) { d.commitBox().setMessage(QStringLiteral("Typed")); }, "Typed", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BoxHarness h;
        DiffCardModel diff(h.calls(), "shop", "HEAD", "WORKTREE");
        diff.commitBox().setMessage(c.before);
        diff.commitBox().setAmend(true);
        if (c.fails) h.client->fail("lastMessage", FakeFailure::Transport);
        else h.client->answer("lastMessage", GitLastMessage{"Fix the login\n\nLonger text.\n"});
        // The answer is held back so that meanwhile can change the card between request and reply.
        // The order matters: defer before the fill starts, drain so the request goes out, change
        // the card, then release. Released earlier, the reply could be applied before the change,
        // and the last two cases would not test the second check.
        h.client->deferNext("lastMessage");
        auto filling = CommitBoxState::fillLastMessage(h.calls(), &diff);
        h.drain();
        if (c.meanwhile) c.meanwhile(diff);
        h.client->release("lastMessage");
        h.run(std::move(filling));
        EXPECT_EQ(h.client->callCount("lastMessage"), c.asked ? 1u : 0u);
        EXPECT_EQ(diff.commitBox().message(), c.after);
    }
}

}  // namespace
}  // namespace tolvan::ui::testing
