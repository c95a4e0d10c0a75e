/*
 * Checks the life of a diff card as a whole: overlapping loads, what survives a reload or a
 * failure, and how the card is saved, restored and compared. A load asks for the file list and,
 * depending on the range, for the status, the commits and the diff of the selected file. The tests
 * hold single requests back and release them late to prove that the newest load, range or status
 * wins. The later tests need few or no loads and deal with the stored body, the close warning and
 * change signals.
 */
#include "TolvanUI/models/diff/DiffCardModel.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

#include "tests/TolvanUI/models/diff/DiffCardFixture.h"

namespace tolvan::ui::testing {
namespace {

// Requests for files and for commits share one name, so a plain call count would mix them; the
// fifth argument separates them.
std::size_t commitCalls(const DiffCard& card) {
    std::size_t n = 0;
    for (const auto& call : card.client->calls("diffFiles"))
        if (call.args.at(4) == "commits") ++n;
    return n;
}

GitStatus statusWith(std::vector<GitStatusEntry> entries) {
    GitStatus status;
    status.entries = std::move(entries);
    return status;
}

TEST(DiffCardModel, ASlowLoadOvertakenByAReloadChangesNothing) {
    DiffCard card;
    card.filesAnswer = diffSummary("HEAD", "WORKTREE", {"old.c"});
    // Holds the request of the first load, so the second one finishes while the first still waits.
    card.client->deferNext("diffFiles");
    auto slow = card.model->load();
    card.filesAnswer = diffSummary("HEAD", "WORKTREE", {"new.c"});
    auto fresh = card.model->load();
    card.drain();
    ASSERT_TRUE(card.model->result().summary());
    EXPECT_EQ(card.model->result().summary()->files.front().path, "new.c");
    EXPECT_EQ(card.model->selectedPath(), "new.c");
    EXPECT_FALSE(card.model->result().loading());
    // Noted before the late answer is released: an unchanged generation shows that the answer did
    // not even begin to replace the file data.
    const auto generation = card.model->files().generation();

    ASSERT_TRUE(card.client->release("diffFiles"));
    card.drain();
    EXPECT_EQ(card.model->result().summary()->files.front().path, "new.c");
    EXPECT_EQ(card.model->selectedPath(), "new.c");
    EXPECT_EQ(card.model->files().generation(), generation);
    // A single entry proves that the overtaken load did not go on to ask for the diff of old.c.
    EXPECT_EQ(card.fileDiffPaths(), std::vector<std::string>{"new.c"});
    EXPECT_FALSE(card.model->result().loading());
}

TEST(DiffCardModel, OnlyTheNewestLoadClearsLoading) {
    DiffCard card;
    card.filesAnswer = diffSummary("HEAD", "WORKTREE", {"a.c"});
    auto first = card.model->load();
    // Placed between the two loads so that the second one's request is held, the reverse of the
    // test above.
    card.client->deferNext("diffFiles");
    auto second = card.model->load();
    card.drain();
    // The first finished, but a newer load still runs.
    EXPECT_TRUE(card.model->result().loading());
    // The first answer has arrived by now, but it belongs to an overtaken load, so it is not shown
    // even for the time being.
    EXPECT_FALSE(card.model->result().summary());
    ASSERT_TRUE(card.client->release("diffFiles"));
    card.drain();
    EXPECT_FALSE(card.model->result().loading());
    ASSERT_TRUE(card.model->result().summary());
}

TEST(DiffCardModel, SelectionAndTheShownDiffStayAcrossAReload) {
    DiffCard card;
    card.load(diffSummary("HEAD", "WORKTREE", {"a.c", "b.c"}));
    EXPECT_EQ(card.model->selectedPath(), "a.c");
    card.model->fileLoads().selectFile("b.c");
    card.drain();
    ASSERT_TRUE(card.model->files().diffs().contains("b.c"));

    // The file list comes through and the diff of b.c is held, which stops the reload at the point
    // where old and new data meet.
    card.client->deferNext("fileDiff");
    card.filesAnswer = diffSummary("HEAD", "WORKTREE", {"a.c", "b.c"});
    auto reload = card.model->load();
    card.drain();
    // While its fresh diff loads, the shown file keeps its diff; others go.
    EXPECT_EQ(card.model->selectedPath(), "b.c");
    EXPECT_TRUE(card.model->files().diffs().contains("b.c"));
    EXPECT_FALSE(card.model->files().diffs().contains("a.c"));
    EXPECT_EQ(card.model->files().loadingFile(), "b.c");
    ASSERT_TRUE(card.client->release("fileDiff"));
    card.drain();
    EXPECT_EQ(card.model->files().loadingFile(), std::nullopt);
    EXPECT_EQ(card.model->selectedPath(), "b.c");

    // Its changes were committed: the first file of the list is shown.
    card.load(diffSummary("HEAD", "WORKTREE", {"c.c"}));
    EXPECT_EQ(card.model->selectedPath(), "c.c");
    EXPECT_FALSE(card.model->files().diffs().contains("b.c"));
    EXPECT_TRUE(card.model->files().diffs().contains("c.c"));

    card.client->clearCalls();
    // With no files there is nothing to select, so the selection becomes empty and no diff is
    // requested.
    card.load(diffSummary("HEAD", "WORKTREE", {}));
    EXPECT_EQ(card.model->selectedPath(), std::nullopt);
    EXPECT_EQ(card.client->callCount("fileDiff"), 0u);
}

TEST(DiffCardModel, CommitsLoadOncePerRangeAndOldOnesStayWhileNewOnesLoad) {
    DiffCard card("main", "topic");
    card.commitsAnswer = diffSummary("m1", "t1", {}, {"c1"});
    card.load(diffSummary("m1", "t1", {"a.c"}));
    EXPECT_TRUE(card.model->result().commitsLoaded());
    ASSERT_EQ(card.model->result().summary()->commits.size(), 1u);
    EXPECT_EQ(commitCalls(card), 1u);
    // The commits are asked for by the resolved ends m1 and t1 from the summary, not by the names
    // main and topic.
    EXPECT_EQ(card.client->calls("diffFiles").back().args,
              nlohmann::json::parse(R"(["api","m1","t1",false,"commits"])"));

    // The same ends again: nothing asked, the list stays loaded.
    card.load(diffSummary("m1", "t1", {"a.c"}));
    EXPECT_TRUE(card.model->result().commitsLoaded());
    EXPECT_EQ(commitCalls(card), 1u);

    // A new head: the old commits are shown, kept, until the new ones come.
    card.filesAnswer = diffSummary("m1", "t2", {"a.c"});
    card.commitsAnswer = diffSummary("m1", "t2", {}, {"c2", "c1"});
    // Two requests are held, because the commits are asked for after the files have been answered.
    // The first release lets the file list through, and the drain then sends the commits request
    // into the second hold.
    card.client->deferNext("diffFiles", 2);
    auto reload = card.model->load();
    ASSERT_TRUE(card.client->release("diffFiles"));  // the files
    card.drain();
    EXPECT_FALSE(card.model->result().commitsLoaded());
    // Loaded and kept are separate states: c1 is still on show, but it belongs to the old head t1
    // and is marked as such.
    EXPECT_TRUE(card.model->result().commitsKept());
    EXPECT_EQ(card.model->result().summary()->commits.front().hash, "c1");
    ASSERT_TRUE(card.client->release("diffFiles"));  // the commits
    card.drain();
    EXPECT_TRUE(card.model->result().commitsLoaded());
    EXPECT_FALSE(card.model->result().commitsKept());
    EXPECT_EQ(card.model->result().summary()->commits.size(), 2u);
}

TEST(DiffCardModel, ACommitsAnswerForAnotherRangeIsIgnored) {
    // A late failure matters as much as a late success: neither the commits nor an error of the
    // abandoned range may reach the new one.
    for (const bool fails : {false, true}) {
        SCOPED_TRACE(fails ? "failure" : "success");
        DiffCard card("main", "topic");
        card.filesAnswer = diffSummary("m1", "t1", {"a.c"});
        // Covers the file list and the commits of the first range; the second load's requests are
        // no longer held.
        card.client->deferNext("diffFiles", 2);
        card.commitsAnswer = diffSummary("m1", "t1", {}, {"c1"});
        auto first = card.model->load();
        // Lets the file list of the first range through, which leads to its commits request.
        ASSERT_TRUE(card.client->release("diffFiles"));
        // The first range's commits are asked for in this drain, and held.
        if (fails) card.client->fail("diffFiles", tolvan::testing::FakeFailure::Busy);
        card.drain();
        // Meanwhile the user moved the head.
        card.filesAnswer = diffSummary("m1", "t9", {"a.c"});
        card.commitsAnswer = diffSummary("m1", "t9", {}, {"c9"});
        card.model->range().setTo("other");
        auto second = card.model->load();
        card.drain();
        ASSERT_TRUE(card.client->release("diffFiles"));  // the first range's commits, late
        card.drain();
        EXPECT_EQ(card.model->result().summary()->head, "t9");
        ASSERT_EQ(card.model->result().summary()->commits.size(), 1u);
        EXPECT_EQ(card.model->result().summary()->commits.front().hash, "c9");
        // The commits of the new range arrived before the late answer and must still count as
        // loaded after it.
        EXPECT_TRUE(card.model->result().commitsLoaded());
        EXPECT_FALSE(card.model->result().commitsError());
    }
}

TEST(DiffCardModel, AFailedReloadKeepsDiffsSelectionAndStatus) {
    DiffCard card;
    card.load(diffSummary("HEAD", "WORKTREE", {"a.c"}),
              statusWith({diffEntry("a.c", std::nullopt, GitFileChange::Status::Modified)}));
    ASSERT_TRUE(card.model->status());
    card.client->fail("diffFiles", tolvan::testing::FakeFailure::NotFound);
    // The failing reload is given an empty status, so a card that took it would end up with no
    // entries instead of one.
    card.client->answer("status", GitStatus{});
    auto reload = card.model->load();
    card.drain();
    // The summary is the one thing given up, as the error takes its place; the selection, the diff
    // and the status remain for the next successful load.
    EXPECT_FALSE(card.model->result().summary());
    ASSERT_TRUE(card.model->result().error());
    EXPECT_EQ(card.model->result().error()->code, "not_found");
    EXPECT_EQ(card.model->selectedPath(), "a.c");
    EXPECT_TRUE(card.model->files().diffs().contains("a.c"));
    ASSERT_TRUE(card.model->status());
    EXPECT_EQ(card.model->status()->entries.size(), 1u);
    EXPECT_FALSE(card.model->result().loading());

    card.load(diffSummary("HEAD", "WORKTREE", {"a.c"}));
    EXPECT_FALSE(card.model->result().error());
}

// A reload asked before a step and answered after it must not put the
// status from before the step back over the one the step handed in.
TEST(DiffCardModel, AStatusTakenInPlaceWhileALoadWaitsStays) {
    DiffCard card;
    card.load(diffSummary("HEAD", "WORKTREE", {"a.c"}),
              statusWith({diffEntry("a.c", std::nullopt, GitFileChange::Status::Modified)}));
    // Just the status is held back, so the load has its files but cannot finish yet.
    card.client->deferNext("status");
    card.filesAnswer = diffSummary("HEAD", "WORKTREE", {"a.c"});
    card.client->answer("status", statusWith({diffEntry("a.c", std::nullopt, GitFileChange::Status::Modified)}));
    auto reload = card.model->load();
    card.drain();

    // Here a.c is staged, while the waiting answer still says unstaged, which makes it plain which
    // of the two was kept.
    card.model->takeStatus(statusWith({diffEntry("a.c", GitFileChange::Status::Modified, std::nullopt)}));
    ASSERT_TRUE(card.client->release("status"));
    card.drain();
    ASSERT_TRUE(card.model->status());
    ASSERT_EQ(card.model->status()->entries.size(), 1u);
    EXPECT_TRUE(card.model->status()->entries[0].staged.has_value());
    EXPECT_FALSE(card.model->status()->entries[0].unstaged.has_value());
    // The late status is ignored, but its arrival still lets the load come to an end.
    EXPECT_FALSE(card.model->result().loading());

    // The next load, with no step in between, takes its own answer again.
    card.load(diffSummary("HEAD", "WORKTREE", {"a.c"}),
              statusWith({diffEntry("a.c", std::nullopt, GitFileChange::Status::Modified)}));
    EXPECT_FALSE(card.model->status()->entries[0].staged.has_value());
}

TEST(DiffCardModel, StatusIsAskedOnlyForRangesToTheWorkingTreeOrTheIndex) {
    const struct Case {
        const char* to;
        bool asks;
    } cases[] = {{"WORKTREE", true}, {"INDEX", true}, {"topic", false}, {"HEAD", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.to);
        DiffCard card("HEAD", c.to);
        // The summary's head is "h" in all cases, so the decision can come only from the right end
        // of the range. The file list is empty, and the card still counts as loaded afterwards.
        card.load(diffSummary("b", "h", {}), GitStatus{});
        EXPECT_EQ(card.client->callCount("status"), c.asks ? 1u : 0u);
        EXPECT_EQ(card.model->status().has_value(), c.asks);
        EXPECT_TRUE(card.model->wasLoaded());
    }
}

TEST(DiffCardModel, ViewedMarksAndTheCommitMessageAreSavedAndRestoredWithTheCard) {
    DiffCard card;
    card.load(diffSummary("HEAD", "WORKTREE", {"a.c", "b.c"}));
    QSignalSpy changed(card.model.get(), &CardModel::changed);
    card.model->list().toggleViewed("b.c");
    card.model->list().toggleViewed();  // the selected file
    card.model->commitBox().setMessage(QStringLiteral("Fix it"));
    // One signal for each of the two marks and one for the message.
    EXPECT_EQ(changed.count(), 3);
    const CardBody body = card.model->body();
    const auto* diff = body.as<CardBody::Diff>();
    ASSERT_TRUE(diff);
    // The marks were set as b.c, then a.c, but are stored in sorted order, so the same marks give
    // an equal body however they were made.
    EXPECT_EQ(diff->viewed, (std::vector<std::string>{"a.c", "b.c"}));
    EXPECT_EQ(diff->message, "Fix it");

    auto restored = DiffCardModel::make(body, TestClientExecutor::calls(card.client, card.clock));
    ASSERT_TRUE(restored);
    EXPECT_EQ(restored->list().viewed(), (std::set<std::string>{"a.c", "b.c"}));
    EXPECT_EQ(restored->commitBox().message(), QStringLiteral("Fix it"));
    // Saving the restored card gives back an equal body, so nothing is lost or added on the way.
    EXPECT_EQ(restored->body(), body);
    EXPECT_FALSE(restored->wasLoaded());
    EXPECT_EQ(card.client->callCount("diffFiles"), 1u);  // restoring loads nothing

    // Toggling a path that is already marked removes the mark.
    card.model->list().toggleViewed("b.c");
    EXPECT_EQ(card.model->list().viewed(), std::set<std::string>{"a.c"});

    CardBody note;
    note.value = CardBody::Note{"x"};
    // A body of another kind yields no model, so the caller has to check the result.
    EXPECT_FALSE(DiffCardModel::make(note, TestClientExecutor::calls(card.client, card.clock)));
}

// The stored text is dropped for main to topic, and the saved body then has no message at all. A
// card on the working tree saves an empty string instead, so the two situations can be told apart.
TEST(DiffCardModel, ABranchRangeCarriesNoMessageAndAWorkingTreeCardAnEmptyOne) {
    CardBody stored;
    stored.value = CardBody::Diff{"api", "main", "topic", {}, std::string("kept?")};
    DiffCard card;
    auto branch = DiffCardModel::make(stored, TestClientExecutor::calls(card.client, card.clock));
    EXPECT_EQ(branch->commitBox().message(), QString());
    EXPECT_EQ(branch->body().as<CardBody::Diff>()->message, std::nullopt);
    EXPECT_EQ(card.model->body().as<CardBody::Diff>()->message, std::string());
}

TEST(DiffCardModel, ApplyTakesOnlyABodyOfTheSameRange) {
    DiffCard card;
    card.model->list().toggleViewed("a.c");
    const struct Case {
        const char* name;
        CardBody::Diff diff;
        // The accepted case comes last: the refused ones expect the mark on a.c to be still there,
        // and the accepted one replaces it with z.c rather than adding to it.
        bool taken;
    } cases[] = {
        {"other to", {"api", "HEAD", "INDEX", {"z.c"}, "m"}, false},
        {"other repo", {"web", "HEAD", "WORKTREE", {"z.c"}, "m"}, false},
        {"same range", {"api", "HEAD", "WORKTREE", {"z.c"}, "m"}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CardBody body;
        body.value = c.diff;
        EXPECT_EQ(card.model->apply(body), c.taken);
        EXPECT_EQ(card.model->list().viewed(), c.taken ? std::set<std::string>{"z.c"} : std::set<std::string>{"a.c"});
        EXPECT_EQ(card.model->commitBox().message(), c.taken ? QStringLiteral("m") : QString());
    }
}

TEST(DiffCardModel, ACommitMessageOfBlanksAndLineBreaksGivesNoCloseWarning) {
    DiffCard card;
    // Spaces, tabs and line breaks alone do not count as text worth keeping, so closing needs no
    // warning. " wip \n" does contain text and gives one.
    card.model->commitBox().setMessage(QStringLiteral(" \n\t\n"));
    EXPECT_FALSE(card.model->closeWarning());
    card.model->commitBox().setMessage(QStringLiteral(" wip \n"));
    ASSERT_TRUE(card.model->closeWarning());
    EXPECT_EQ(card.model->closeWarning()->text, QStringLiteral("a commit message"));
    DiffCard branch("main", "topic");
    branch.model->commitBox().setMessage(QStringLiteral("wip"));
    // A range between branches has no commit message to lose, so even a non-blank text gives no
    // warning.
    EXPECT_FALSE(branch.model->closeWarning());
}

TEST(DiffCardModel, AnEqualValueNotifiesNobody) {
    DiffCard card;
    QSignalSpy range(card.model.get(), &DiffCardModel::rangeChanged);
    // These are the values a new card already has: WORKTREE as the right end and the merge base
    // switched on. Setting them again sends no signal, while the real change to false below sends
    // one.
    card.model->range().setTo("WORKTREE");
    card.model->range().setMergeBase(true);
    EXPECT_EQ(range.count(), 0);
    card.model->range().setMergeBase(false);
    EXPECT_EQ(range.count(), 1);
    EXPECT_EQ(card.model->detail(), (CardDetail{CardDetail::Kind::Repo, "api"}));
}

}  // namespace
}  // namespace tolvan::ui::testing
