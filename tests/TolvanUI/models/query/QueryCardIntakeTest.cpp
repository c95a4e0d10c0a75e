/*
 * Drives a query card with scripted box answers and checks how it takes them in: the first page of
 * a run, the reads a watcher makes while the result is still running, and answers that fail or
 * belong to another result. Answers are queued on the fake client before the run that uses them.
 * Time moves only when a test advances the manual clock, and drain() has to follow before the
 * effect can be checked. Reaching a complete state is what reports the run through onRan and lets
 * the grid be edited.
 */
#include <gtest/gtest.h>

#include "TolvanCore/query/WritePreview.h"
#include "TolvanUI/models/grid/GridEditor.h"
#include "TolvanUI/models/query/QueryCardModel.h"
#include "tests/TolvanUI/models/query/QueryCardFixture.h"

namespace tolvan::ui::testing {
namespace {

using tolvan::testing::FakeFailure;

TEST(QueryCardIntake, ACompleteFirstPageStartsNoWatcherAndReportsTheRunOnce) {
    QueryCard card(DBAccess::Direct);
    // The first page is already complete and holds all 3 buffered rows, so there is nothing left
    // to follow or to read.
    card.client->answer("query", queryPage(Uuid::random(), 0, 3, 3, queryComplete(3)));
    card.runStatement();
    EXPECT_FALSE(card.model->pages().watcher().isValid());
    EXPECT_EQ(card.client->callCount("resultPage"), 0u);
    EXPECT_EQ(card.ran, (std::vector<std::pair<std::string, std::string>>{{"pg", "select * from orders"}}));
    // Its columns come from one keyed table, so the grid can be edited.
    EXPECT_TRUE(card.model->editor().canEdit());
    EXPECT_EQ(card.model->editTitle(), QStringLiteral("orders"));
    // Reading the same complete state again runs no completion step.
    card.model->pages().takePage(queryPage(*card.model->result().resultID(), 3, 0, 3, queryComplete(3)), false);
    // Completion is tied to the change into a complete state. If it ran for each complete page,
    // onRan would be told twice here.
    EXPECT_EQ(card.ran.size(), 1u);
}

TEST(QueryCardIntake, TheWatcherFollowsARunningResultWithEmptyReadsUntilItEnds) {
    QueryCard card(DBAccess::Direct);
    const Uuid id = Uuid::random();
    card.client->answer("query", queryPage(id, 0, 500, 500, queryRunning()));
    // Neither answer brings rows. They only raise the buffered count, from 500 to 1500 and then
    // 2000, and the second one ends the run.
    card.client->answer("resultPage", queryPage(id, 500, 0, 1500, queryRunning()));
    card.client->answer("resultPage", queryPage(id, 500, 0, 2000, queryComplete(2000)));
    card.client->setLatency("resultPage", std::chrono::milliseconds(2000));  // the box holds each answer
    auto running = card.model->runs().runStatement();
    card.drain();
    EXPECT_TRUE(card.model->isRunning());
    EXPECT_TRUE(card.ran.empty());
    EXPECT_FALSE(card.model->editor().canEdit());
    // The first answer lands at 2000 ms and the next read has to start at once. After a pause its
    // own 2000 ms would not be over at 4000 ms.
    card.clock.advance(std::chrono::milliseconds(2000));
    card.drain();
    EXPECT_EQ(card.model->result().bufferedRows(), 1500);
    EXPECT_EQ(card.model->statusLine(), QStringLiteral("Running · 1,500 rows so far"));
    card.clock.advance(std::chrono::milliseconds(2000));
    card.drain();

    // Offset 500 is the number of rows in the grid and limit 0 asks for none, so the watcher
    // learns the state and the count without loading rows.
    EXPECT_EQ(card.reads(), (std::vector<std::pair<std::int64_t, std::int64_t>>{{500, 0}, {500, 0}}));
    EXPECT_EQ(card.model->result().state(), queryComplete(2000));
    EXPECT_EQ(card.model->pages().grid().rowCount(), 500);  // the rest comes by scrolling
    EXPECT_EQ(card.ran.size(), 1u);
    EXPECT_TRUE(card.model->editor().canEdit());
    EXPECT_TRUE(card.model->pages().watcher().isDone());
}

// An empty grid makes the watcher ask for a full page, (0, 500). Once 2 rows are in, it asks for
// the state alone, at (2, 0).
TEST(QueryCardIntake, WhileTheGridHasNoRowsTheWatcherReadsAPageAndEachAnswerStartsTheGridAnew) {
    QueryCard card;
    const Uuid id = Uuid::random();
    card.client->answer("query", queryPage(id, 0, 0, 0, queryRunning()));
    card.client->answer("resultPage", queryPage(id, 0, 0, 0, queryRunning()));
    card.client->answer("resultPage", queryPage(id, 0, 2, 2, queryRunning()));
    card.client->answer("resultPage", queryPage(id, 2, 0, 9, queryComplete(9)));
    // Longer than the 200 ms pause that follows a quick unchanged answer, so the next read starts
    // straight away and each advance of 300 ms brings one answer.
    card.client->setLatency("resultPage", std::chrono::milliseconds(300));
    auto running = card.model->runs().runStatement();
    card.drain();
    std::vector<std::int64_t> identities{card.model->pages().grid().identity};
    for (int i = 0; i < 3; ++i) {
        card.clock.advance(std::chrono::milliseconds(300));
        card.drain();
        identities.push_back(card.model->pages().grid().identity);
    }
    EXPECT_EQ(card.reads(), (std::vector<std::pair<std::int64_t, std::int64_t>>{{0, 500}, {0, 500}, {2, 0}}));
    // Even the first watcher answer, which has no rows, gives the grid a new identity, because the
    // grid was still empty when it was asked for.
    EXPECT_NE(identities[1], identities[0]);
    EXPECT_NE(identities[2], identities[1]);
    EXPECT_EQ(identities[3], identities[2]);  // a read of no rows leaves the grid alone
    EXPECT_EQ(card.model->pages().grid().rowCount(), 2);
}

TEST(QueryCardIntake, AnUnchangedRunningAnswerThatCameQuicklyWaitsBeforeTheNextRead) {
    QueryCard card;
    const Uuid id = Uuid::random();
    card.client->answer("query", queryPage(id, 0, 1, 1, queryRunning()));
    // The same running state and count of 1 as the first page, answered with no latency: without a
    // pause this would become a tight loop of reads.
    card.client->answer("resultPage", queryPage(id, 1, 0, 1, queryRunning()));
    card.client->answer("resultPage", queryPage(id, 1, 0, 1, queryComplete(1)));
    auto running = card.model->runs().runStatement();
    card.drain();
    EXPECT_EQ(card.client->callCount("resultPage"), 1u);
    // The pause is 200 ms: at 199 ms there is still one read, and one more millisecond sends the
    // second.
    card.clock.advance(std::chrono::milliseconds(199));
    card.drain();
    EXPECT_EQ(card.client->callCount("resultPage"), 1u);
    card.clock.advance(std::chrono::milliseconds(1));
    card.drain();
    EXPECT_EQ(card.client->callCount("resultPage"), 2u);
    EXPECT_EQ(card.model->result().state(), queryComplete(1));
}

TEST(QueryCardIntake, AWatcherAnswerForAnOlderRunIsDropped) {
    QueryCard card;
    const Uuid older = Uuid::random();
    card.client->answer("query", queryPage(older, 0, 500, 500, queryRunning()));
    // If this answer were taken after the newer run began, the card would show a complete result
    // of 900 rows and report a run.
    card.client->answer("resultPage", queryPage(older, 500, 0, 900, queryComplete(900)));
    card.client->deferNext("resultPage");
    auto first = card.model->runs().runStatement();
    card.drain();
    ASSERT_EQ(card.client->waiting("resultPage"), 1u);

    const Uuid newer = Uuid::random();
    card.client->answer("query", queryPage(newer, 0, 4, 4, queryRunning()));
    // Holds the newer run's own watcher read as well, so the release below lets through the older
    // answer alone.
    card.client->deferNext("resultPage");
    auto second = card.model->runs().runStatement();
    card.drain();
    card.client->release("resultPage");
    card.drain();
    EXPECT_EQ(card.model->result().resultID(), newer);
    EXPECT_EQ(card.model->result().state(), queryRunning());
    EXPECT_EQ(card.model->pages().grid().rowCount(), 4);
    EXPECT_EQ(card.model->result().bufferedRows(), 4);
    EXPECT_TRUE(card.ran.empty());
    EXPECT_EQ(card.releases(), std::vector<Uuid>{older});
}

TEST(QueryCardIntake, AFailedStateSetsTheErrorAndRunsNoCompletion) {
    // Direct access rules out the access level as the reason why the grid cannot be edited; what
    // is left is the failed state.
    QueryCard card(DBAccess::Direct);
    const APIError refused("database", "permission denied for table orders");
    card.client->answer("query", queryPage(Uuid::random(), 0, 0, 0, ResultState{ResultState::Failed{refused}}));
    card.runStatement();
    EXPECT_EQ(card.model->result().error(), refused);
    EXPECT_TRUE(card.ran.empty());
    EXPECT_FALSE(card.model->editor().canEdit());
    EXPECT_EQ(card.model->statusLine(), QStringLiteral("Permission denied for table orders."));
}

TEST(QueryCardIntake, OnlyNotFoundMarksTheResultReleasedAndClosesARunningState) {
    const struct Case {
        const char* name;
        FakeFailure failure;
        bool released;
    } cases[] = {{"the box dropped it", FakeFailure::NotFound, true}, {"the box is busy", FakeFailure::Busy, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QueryCard card;
        const Uuid id = Uuid::random();
        card.client->answer("query", queryPage(id, 0, 500, 500, queryRunning()));
        card.client->fail("resultPage", c.failure);
        card.runStatement();
        EXPECT_EQ(card.model->result().released(), c.released);
        EXPECT_EQ(card.model->result().resultID(), c.released ? std::nullopt : std::optional(id));
        // After not_found the running state is closed with what is in memory: 500 rows, an empty
        // tag, 0 ms and truncated. A busy box says nothing about the result, so the id and the
        // running state stay.
        EXPECT_EQ(card.model->result().state(), c.released ? queryComplete(500, "", 0, true) : queryRunning());
        EXPECT_EQ(card.model->result().error(), std::nullopt);
        EXPECT_EQ(card.model->pages().grid().rowCount(), 500);  // the rows in memory stay
        EXPECT_TRUE(card.releases().empty());                   // nothing is released after not_found
        EXPECT_EQ(card.client->callCount("resultPage"), 1u);    // the watcher ended
    }
}

TEST(QueryCardIntake, AnAccessChangeMakesOnlyACompleteWholeResultThatWasNoPreviewEditable) {
    const struct Case {
        const char* name;
        DBAccess ranOn;
        ResultState state;
        bool tail;
        bool editable;
    } cases[] = {
        {"complete", DBAccess::ReadOnly, queryComplete(3), false, true},
        {"still running", DBAccess::ReadOnly, queryRunning(), false, false},
        {"previewed", DBAccess::Preview, queryComplete(3), false, false},
        {"tail shown", DBAccess::ReadOnly, queryComplete(3), true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QueryCard card(c.ranOn);
        ResultPage first = queryPage(Uuid::random(), 0, 3, 3, c.state);
        if (c.ranOn == DBAccess::Preview)
            first.preview = WritePreview{Uuid::random(), true, 3, Timestamp::fromMillis(4102444800000)};
        card.client->answer("query", first);
        // Holding the page read keeps the running case running until accessChanged is called.
        card.client->deferNext("resultPage");
        card.runStatement();
        if (c.tail) {
            TailPage tail;
            tail.columns = queryOrderColumns();
            tail.rows = {{std::string("3"), std::string("new")}};
            card.client->answer("tail", tail);
            auto loading = card.model->pages().loadTail();
            card.drain();
            ASSERT_TRUE(card.model->result().tail());
        }
        EXPECT_EQ(card.model->runs().pending().has_value(), c.ranOn == DBAccess::Preview);
        card.model->accessChanged(DBAccess::Direct);
        // Only the first case passes: the others are unfinished, were only previewed, or show the
        // tail instead of the rows from the start.
        EXPECT_EQ(card.model->editor().canEdit(), c.editable);
        EXPECT_EQ(card.model->runs().pending(), std::nullopt);  // no longer applicable
    }
}

TEST(QueryCardIntake, AnAnswerAboutAnotherResultChangesNothing) {
    QueryCard card;
    const Uuid id = Uuid::random();
    card.client->answer("query", queryPage(id, 0, 3, 3, queryComplete(3)));
    card.runStatement();
    // pageReleased carries the id of the result it is about. A random id does not match the held
    // one, so even not_found must leave the card as it is.
    card.model->pages().pageReleased(APIError("not_found", "gone"), Uuid::random());
    EXPECT_FALSE(card.model->result().released());
    EXPECT_EQ(card.model->result().resultID(), id);
}

}  // namespace
}  // namespace tolvan::ui::testing
