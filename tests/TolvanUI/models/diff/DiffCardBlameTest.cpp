/*
 * Checks how a diff card fetches what surrounds a patch: blame, the full text used as context and
 * the sides of a conflict. A test scripts an answer on the fake client, triggers a request through
 * the card's model, drains the pending work, then looks at both the recorded calls and the stored
 * result. The recurring rule is that an answer belongs to the head it was asked for, so one that
 * arrives after a reload to another head must not be kept.
 */
#include <gtest/gtest.h>

#include "TolvanCore/gitdiff/GitBlame.h"
#include "TolvanCore/gitdiff/GitFileContent.h"
#include "TolvanUI/models/diff/DiffCardModel.h"
#include "tests/TolvanUI/models/diff/DiffCardFixture.h"

namespace tolvan::ui::testing {
namespace {

GitBlame blameOf(const std::string& author) {
    GitBlame blame;
    blame.runs.push_back(GitBlameRun{"h1", "h1", author, "2024-01-01", "s", 1, 10});
    blame.runs.push_back(GitBlameRun{"h2", "h2", author, "2024-01-02", "s", 7, 2});
    return blame;
}

GitFileContent textOf(std::optional<std::string> text) {
    GitFileContent content;
    content.text = std::move(text);
    return content;
}

TEST(DiffCardBlame, BlameIsAskedAtTheSummaryHeadAndMapsOverlapsToTheLaterRun) {
    DiffCard card("main", "WORKTREE");
    card.load(diffSummary("m1", "WORKTREE", {"a.c"}));
    card.client->answer("blame", blameOf("ann"));
    card.model->blame().toggle();
    card.drain();
    ASSERT_EQ(card.client->callCount("blame"), 1u);
    // The request carries the checkout, the head taken from the summary and the path; the base
    // plays no part in it.
    EXPECT_EQ(card.client->calls("blame")[0].args, nlohmann::json::parse(R"(["api","WORKTREE","a.c"])"));
    const PatchBlame& lines = card.model->blame().blames().at("a.c");
    EXPECT_EQ(lines.runIndex(6), 0);
    EXPECT_EQ(lines.runIndex(7), 1);
    EXPECT_EQ(lines.runIndex(8), 1);
    EXPECT_EQ(lines.runIndex(10), 0);
    EXPECT_EQ(lines.runs[0].hash, "h1");
    EXPECT_FALSE(lines.runIndex(11));
}

TEST(DiffCardBlame, BlameIsNeverAskedForTheIndexOrADeletedOrUntrackedFile) {
    // Modified and Added files can be asked for in principle, so the index case rests on the right
    // end of the range and the untracked case on its flag, not on the status.
    const struct Case {
        const char* name;
        const char* to;
        GitFileChange::Status status;
        bool untracked;
    } cases[] = {
        {"index", "INDEX", GitFileChange::Status::Modified, false},
        {"deleted", "WORKTREE", GitFileChange::Status::Deleted, false},
        {"untracked", "WORKTREE", GitFileChange::Status::Added, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DiffCard card("HEAD", c.to);
        GitDiffSummary summary = diffSummary("HEAD", c.to, {"a.c"});
        summary.files[0].status = c.status;
        summary.files[0].untracked = c.untracked;
        card.load(summary);
        // Turning the column on is still allowed here; it sends no request and reports no error.
        card.model->blame().toggle();
        card.drain();
        EXPECT_EQ(card.client->callCount("blame"), 0u);
        EXPECT_FALSE(card.model->blame().error());
    }
}

TEST(DiffCardBlame, ABlameForAnOldHeadIsDroppedAndAskedAgainWhileWanted) {
    DiffCard card("main", "topic");
    card.load(diffSummary("m1", "t1", {"a.c"}));
    // Holds the request for t1 open, so the reload to t2 below happens while its answer is still
    // on the way.
    card.client->deferNext("blame");
    card.client->answer("blame", blameOf("old"));
    card.model->blame().toggle();
    card.drain();
    EXPECT_TRUE(card.model->blame().isLoading("a.c"));

    card.load(diffSummary("m1", "t2", {"a.c"}));
    // Scripted before the held answer is let go, so that a request at t2 that follows the release
    // finds it.
    card.client->answer("blame", blameOf("new"));
    ASSERT_TRUE(card.client->release("blame"));  // the answer for t1
    card.drain();
    ASSERT_EQ(card.client->callCount("blame"), 2u);
    EXPECT_EQ(card.client->calls("blame")[1].args.at(1), "t2");
    EXPECT_EQ(card.model->blame().blames().at("a.c").runs.front().author, "new");
    EXPECT_FALSE(card.model->blame().isLoading("a.c"));
}

// New ends, or the same ones loaded again, drop the blames read so far:
// while the column is on, the shown file's blame is read again at the new
// head rather than the column going while its switch stays on.
TEST(DiffCardBlame, AReloadWithBlameOnReadsTheShownFilesBlameAgain) {
    const struct Case {
        const char* name;
        const char* to;
        const char* head;
    } cases[] = {{"other ends", "release", "r1"}, {"the same ends again", "topic", "t1"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DiffCard card("main", "topic");
        card.load(diffSummary("m1", "t1", {"a.c", "b.c"}));
        card.client->answer("blame", blameOf("old"));
        card.model->blame().toggle();
        card.drain();
        ASSERT_TRUE(card.model->blame().blames().contains("a.c"));

        // In the second case this sets the value the range already has, so the reload by itself
        // has to discard the old blame.
        card.model->range().setTo(c.to);
        card.client->answer("blame", blameOf("new"));
        card.load(diffSummary("m1", c.head, {"a.c", "b.c"}));
        EXPECT_TRUE(card.model->blame().on());
        ASSERT_EQ(card.client->callCount("blame"), 2u);
        // The repeated request uses the head of the new summary. It is for a.c because that file
        // is selected; b.c is in the summary too, but was never shown and gets no blame.
        EXPECT_EQ(card.client->calls("blame")[1].args, nlohmann::json::array({"api", c.head, "a.c"}));
        ASSERT_TRUE(card.model->blame().blames().contains("a.c"));
        EXPECT_EQ(card.model->blame().blames().at("a.c").runs.front().author, "new");
        EXPECT_FALSE(card.model->blame().blames().contains("b.c"));
    }
    // Off, a reload reads no blame.
    DiffCard off("main", "topic");
    off.load(diffSummary("m1", "t1", {"a.c"}));
    off.load(diffSummary("m1", "t2", {"a.c"}));
    EXPECT_EQ(off.client->callCount("blame"), 0u);
}

TEST(DiffCardBlame, AFailedBlameIsShownOnlyForTheSelectedFile) {
    DiffCard card("main", "topic");
    card.load(diffSummary("m1", "t1", {"a.c", "b.c"}));
    // The held request is the failing one for a.c. By the time it is released b.c is selected, and
    // an error shown then would appear under the wrong file.
    card.client->fail("blame", APIError("error", "no such path"));
    card.client->deferNext("blame");
    card.model->blame().toggle();  // a.c is selected
    card.model->fileLoads().selectFile("b.c");
    card.drain();
    card.client->releaseAll();
    card.drain();
    EXPECT_FALSE(card.model->blame().error());
    EXPECT_FALSE(card.model->blame().blames().contains("a.c"));

    DiffCard shown("main", "topic");
    shown.load(diffSummary("m1", "t1", {"a.c"}));
    shown.client->fail("blame", APIError("error", "no such path"));
    shown.model->blame().toggle();
    shown.drain();
    EXPECT_EQ(shown.model->blame().error(), QStringLiteral("no such path"));
}

TEST(DiffCardBlame, RevealingLinesLoadsTheContextOnceAndAnOldHeadsTextIsDropped) {
    DiffCard card("main", "topic");
    card.load(diffSummary("m1", "t1", {"a.c"}));
    card.client->deferNext("fileAtRef");
    card.client->answer("fileAtRef", textOf("old\ntext\n"));
    card.model->patch().perform(PatchAction::reveal(0, 3, 0), "a.c");
    // Both reveals act on hunk 0 and add up: 3 + 2 lines down and 0 + 1 up. The second finds the
    // text request still open and sends no other.
    card.model->patch().perform(PatchAction::reveal(0, 2, 1), "a.c");
    EXPECT_EQ(card.client->callCount("fileAtRef"), 1u);
    EXPECT_EQ(card.model->files().states().at("a.c").down.at(0), 5);
    EXPECT_EQ(card.model->files().states().at("a.c").up.at(0), 1);

    card.load(diffSummary("m1", "t2", {"a.c"}));
    card.client->answer("fileAtRef", textOf("one\ntwo\nthree"));
    ASSERT_TRUE(card.client->release("fileAtRef"));
    card.drain();
    // The text read at t1 must not serve as context for t2, since its line numbers may differ;
    // hence a second request with the new head.
    ASSERT_EQ(card.client->callCount("fileAtRef"), 2u);
    EXPECT_EQ(card.client->calls("fileAtRef")[1].args, nlohmann::json::parse(R"(["api","t2","a.c"])"));
    EXPECT_EQ(card.model->context().files().at("a.c").lines, (std::vector<QString>{"one", "two", "three"}));
}

TEST(DiffCardBlame, AContextWithoutTextStoresNothingAndAFailureIsWorded) {
    DiffCard card("main", "topic");
    card.load(diffSummary("m1", "t1", {"a.c"}));
    // An answer without text is not a failure: nothing is stored for the path, and no error is
    // set.
    card.client->answer("fileAtRef", textOf(std::nullopt));
    auto empty = card.model->context().load("a.c");
    card.drain();
    EXPECT_FALSE(card.model->context().files().contains("a.c"));
    EXPECT_FALSE(card.model->context().error());

    card.client->fail("fileAtRef", APIError("error", "too big"));
    auto failing = card.model->context().load("a.c");
    card.drain();
    EXPECT_EQ(card.model->context().error(), QStringLiteral("Could not load the context: too big"));
    // The file is already selected, yet selecting it again clears the context error.
    card.model->fileLoads().selectFile("a.c");
    EXPECT_FALSE(card.model->context().error());
}

TEST(DiffCardBlame, ConflictSidesAreAskedOnceAndKept) {
    DiffCard card;
    card.load(diffSummary("HEAD", "WORKTREE", {"a.c"}));
    GitConflict conflict;
    conflict.path = "a.c";
    conflict.ours = "mine";
    card.client->answer("conflict", conflict);
    // Both loads start before the drain, so the second one meets a request in flight and must not
    // send its own.
    auto first = card.model->conflicts().load("a.c");
    auto second = card.model->conflicts().load("a.c");
    card.drain();
    EXPECT_EQ(card.client->callCount("conflict"), 1u);
    EXPECT_EQ(card.model->conflicts().conflicts().at("a.c").ours, "mine");
}

}  // namespace
}  // namespace tolvan::ui::testing
