/*
 * Tests the stream that carries a query's events from the session producing them to one reader.
 * Row batches cost a credit, of which there are four, and the reader gives it back by taking the
 * batch, so a producer can run only four batches ahead. Columns and the final event cost nothing.
 * The tests follow each way a stream can end: finished, failed, closed, dropped, stopped, or
 * abandoned by its producer. They count cancels on a scripted session, because a statement must be
 * cancelled once when the reader leaves early and not at all otherwise.
 */
#include "TolvanDaemon/database/QueryEvents.h"

#include <condition_variable>
#include <functional>
#include <future>
#include <mutex>
#include <stop_token>
#include <thread>

#include <gtest/gtest.h>

#include "TolvanDaemon/base/DaemonError.h"
#include "tests/TolvanDaemon/database/ScriptedSession.h"

namespace tolvan {
namespace {

using testing::rowBatch;
using testing::ScriptedSession;

// What a producer has got to, for tests that must know where it waits.
class Progress {
public:
    // Both numbers change under one lock, so a waiting test cannot see a new attempt paired with
    // an old yield.
    void set(int attempting, int yielded) {
        {
            std::scoped_lock lock(mutex_);
            attempting_ = attempting;
            yielded_ = yielded;
        }
        changed_.notify_all();
    }
    void finished() {
        {
            std::scoped_lock lock(mutex_);
            finished_ = true;
        }
        changed_.notify_all();
    }
    // The condition is called with the lock held, so it must judge by its arguments and not call
    // back into this object, which would deadlock.
    void waitUntil(const std::function<bool(int attempting, int yielded, bool finished)>& ready) {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return ready(attempting_, yielded_, finished_); });
    }
    std::pair<int, int> now() {
        std::scoped_lock lock(mutex_);
        return {attempting_, yielded_};
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    int attempting_ = 0;
    int yielded_ = 0;
    bool finished_ = false;
};

// Columns, `batches` one-row batches (recording progress), then done.
ScriptedSession::Work counted(int batches, std::shared_ptr<Progress> progress) {
    return [batches, progress](Credits& credits, const QueryContinuation& out, Flag&) {
        emitQueryEvent(QueryEvent::columns({{"n", "int"}}), credits, out);
        for (int i = 1; i <= batches; ++i) {
            // Published before the credit is asked for, because that call may block: attempting =
            // i with yielded = i - 1 is how a test recognises a producer that is waiting or about
            // to wait.
            progress->set(i, i - 1);
            // False means that the credits were closed because the reader left. The work then
            // still runs to its end, so finished() is reached on this path too.
            if (!credits.take()) break;  // the emitter's path, split so the test can see it
            out.yield(rowBatch(i, 1));
            progress->set(i, i);
        }
        emitQueryEvent(QueryEvent::done({.rowCount = batches}), credits, out);
        progress->finished();
    };
}

TEST(QueryEvents, ReaderThatTakesEverythingGetsAllEventsAndLeavesFourCredits) {
    auto session = std::make_shared<ScriptedSession>(ScriptedSession::emitting(
        {QueryEvent::columns({{"n", "int"}}), rowBatch(0, 2), rowBatch(2, 2), rowBatch(4, 2), rowBatch(6, 2),
         rowBatch(8, 2), rowBatch(10, 1), QueryEvent::done({.rowCount = 11, .commandTag = "SELECT 11"})}));
    QueryEvents events =
        session->run("select", {}, std::nullopt, 2, std::chrono::seconds(1), QueryMode::readOnly(), {});
    std::vector<std::string> seen;
    std::optional<QueryStats> stats;
    while (auto event = events.next()) {
        if (auto* rows = event->asRows())
            for (auto& row : rows->rows.toRows()) seen.push_back(*row[0]);
        if (auto* done = event->asDone()) stats = done->stats;
    }
    session->joinAll();
    ASSERT_EQ(seen.size(), 11u);
    for (int i = 0; i < 11; ++i) EXPECT_EQ(seen[i], std::to_string(i));
    ASSERT_TRUE(stats);
    EXPECT_EQ(stats->commandTag, "SELECT 11");
    // Six batches went through four credits, so each had to come back as its batch was taken; at
    // the end all four are free.
    EXPECT_EQ(events.credits()->available(), Credits::kBatchesInFlight);
    EXPECT_TRUE(events.credits()->isClosed());
    EXPECT_FALSE(events.next());  // stays ended
    events.close();
    // Closing a stream that has already ended must not cancel a statement that is complete.
    EXPECT_EQ(session->cancels(), 0);
}

TEST(QueryEvents, ProducerStaysFourBatchesAheadOfASlowReader) {
    auto progress = std::make_shared<Progress>();
    auto session = std::make_shared<ScriptedSession>(counted(10, progress));
    QueryEvents events =
        session->run("select", {}, std::nullopt, 1, std::chrono::seconds(1), QueryMode::readOnly(), {});
    ASSERT_TRUE(events.next()->asColumns());
    ASSERT_TRUE(events.next()->asRows());
    ASSERT_TRUE(events.next()->asRows());

    // Two taken: batches 1 to 6 are out and the seventh waits for a credit.
    progress->waitUntil([](int attempting, int, bool) { return attempting == 7; });
    EXPECT_EQ(progress->now().second, 6);
    EXPECT_EQ(events.credits()->available(), 0);

    ASSERT_TRUE(events.next()->asRows());  // batch 3 frees a credit for batch 7
    // Waits for both numbers: batch 7 is out and the producer has moved on to ask for a credit for
    // batch 8, where it stops again.
    progress->waitUntil([](int attempting, int yielded, bool) { return yielded == 7 && attempting == 8; });
    EXPECT_EQ(progress->now().second, 7);

    // The reader goes away while the producer waits: it stops and the
    // statement is cancelled once.
    events.close();
    progress->waitUntil([](int, int, bool finished) { return finished; });
    session->joinAll();
    // Batch 8 was never sent: closing wakes the producer without granting it a credit.
    EXPECT_EQ(progress->now().second, 7);
    EXPECT_EQ(session->cancels(), 1);
    EXPECT_TRUE(events.credits()->isClosed());
}

TEST(QueryEvents, DroppingTheReaderCancelsOnceAndStopsAWaitingProducer) {
    auto progress = std::make_shared<Progress>();
    auto session = std::make_shared<ScriptedSession>(counted(100, progress));
    {
        QueryEvents events =
            session->run("select", {}, std::nullopt, 1, std::chrono::seconds(1), QueryMode::readOnly(), {});
        ASSERT_TRUE(events.next()->asColumns());
        // No batch is read here, so the four credits go to batches 1 to 4 and the fifth waits.
        // Leaving the block then destroys the reader, which has to do the same as close().
        progress->waitUntil([](int attempting, int, bool) { return attempting == 5; });
    }
    progress->waitUntil([](int, int, bool finished) { return finished; });
    session->joinAll();
    EXPECT_EQ(progress->now().second, 4);
    EXPECT_EQ(session->cancels(), 1);
}

TEST(QueryEvents, StopTokenOfTheReaderEndsTheStreamAsCancelled) {
    auto progress = std::make_shared<Progress>();
    // Sends nothing until the test lets it: the reader waits on an empty stream.
    auto gate = std::make_shared<std::promise<void>>();
    auto session = std::make_shared<ScriptedSession>(
        [gate = gate->get_future().share()](Credits& credits, const QueryContinuation& out, Flag&) {
            gate.wait();
            emitQueryEvent(QueryEvent::columns({}), credits, out);
        });
    QueryEvents events =
        session->run("select", {}, std::nullopt, 1, std::chrono::seconds(1), QueryMode::readOnly(), {});
    std::stop_source stop;
    std::thread stopper([&] { stop.request_stop(); });
    // The stop may come before the reader starts to wait or during the wait; either way the result
    // is an empty event and not an exception.
    EXPECT_FALSE(events.next(stop.get_token()));
    stopper.join();
    // Opened only now, so nothing but the stop can have ended the read above. Without it the
    // producer would wait for ever and joinAll() would not return.
    gate->set_value();
    session->joinAll();
    EXPECT_EQ(session->cancels(), 1);
    EXPECT_FALSE(events.next());  // the producer's later events were dropped
}

TEST(QueryEvents, ProducerErrorArrivesAfterTheEventsBeforeIt) {
    const DBError failure{.sqlstate = "42P01", .message = "no such table: t"};
    auto session = std::make_shared<ScriptedSession>(ScriptedSession::emitting(
        {QueryEvent::columns({{"a", "text"}}), rowBatch(0, 3)}, std::make_exception_ptr(failure)));
    QueryEvents events =
        session->run("select", {}, std::nullopt, 3, std::chrono::seconds(1), QueryMode::readOnly(), {});
    ASSERT_TRUE(events.next()->asColumns());
    ASSERT_EQ(events.next()->asRows()->rows.size(), 3u);
    try {
        // The error is kept in line behind the columns and the three rows, and is thrown only when
        // the reader reaches it.
        events.next();
        FAIL() << "expected the producer's error";
    } catch (const DBError& e) {
        EXPECT_EQ(e, failure);
    }
    // The error is thrown once; after that the stream is simply at its end.
    EXPECT_FALSE(events.next());
    events.close();
    session->joinAll();
    EXPECT_TRUE(events.credits()->isClosed());
    EXPECT_EQ(session->cancels(), 0);  // ended by the producer, not by the reader
}

TEST(QueryEvents, ResultWithoutRowsTakesNoCredit) {
    auto session = std::make_shared<ScriptedSession>(
        ScriptedSession::emitting({QueryEvent::columns({{"a", "text"}}), QueryEvent::done({})}));
    QueryEvents events =
        session->run("select", {}, std::nullopt, 1, std::chrono::seconds(1), QueryMode::readOnly(), {});
    session->joinAll();  // ran to its end without a reader
    EXPECT_EQ(events.credits()->available(), Credits::kBatchesInFlight);
    EXPECT_TRUE(events.next()->asColumns());
    EXPECT_TRUE(events.next()->asDone());
    EXPECT_FALSE(events.next());
}

TEST(QueryEvents, DoneIsNotHeldBackWhenAllCreditsAreOut) {
    auto session = std::make_shared<ScriptedSession>(ScriptedSession::emitting(
        {rowBatch(0, 1), rowBatch(1, 1), rowBatch(2, 1), rowBatch(3, 1), QueryEvent::done({.rowCount = 4})}));
    QueryEvents events =
        session->run("select", {}, std::nullopt, 1, std::chrono::seconds(1), QueryMode::readOnly(), {});
    // The four batches use up exactly the four credits. Were the final event to need one as well,
    // this join would hang, as nothing is read before it.
    session->joinAll();  // finished although nobody read: done never waits
    EXPECT_EQ(events.credits()->available(), 0);
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(events.next()->asRows());
    EXPECT_EQ(events.next()->asDone()->stats.rowCount, 4);
    EXPECT_EQ(events.credits()->available(), Credits::kBatchesInFlight);
}

TEST(QueryEvents, ReleasedSessionIsNotCancelled) {
    // The counter lives outside the session, so it can still be read after the session is gone.
    // The run must not keep the session alive, or close() would find one to cancel.
    auto cancels = std::make_shared<std::atomic<int>>(0);
    auto session = std::make_shared<ScriptedSession>(ScriptedSession::emitting({}), cancels);
    QueryRun run = makeQueryRun(session);
    session.reset();
    run.events.close();
    EXPECT_EQ(*cancels, 0);
    EXPECT_TRUE(run.credits->isClosed());
    // Yielding to a closed stream reports false and is otherwise harmless.
    EXPECT_FALSE(run.continuation.yield(QueryEvent::done({})));
}

TEST(QueryEvents, SessionThatCancelledItselfIsNotCancelledAgain) {
    auto session = std::make_shared<ScriptedSession>(ScriptedSession::emitting({}));
    QueryRun run = makeQueryRun(session);
    // The exchange sets the flag and answers what it was before, so false means that this caller
    // was first. close() finds it set and leaves the cancel out.
    EXPECT_FALSE(run.flag->exchange());  // the session's work stops its own statement (row cap)
    run.events.close();
    EXPECT_EQ(session->cancels(), 0);
    EXPECT_TRUE(run.flag->isSet());
}

TEST(QueryEvents, ProducerThatGoesWithoutFinishingEndsTheStream) {
    auto session = std::make_shared<ScriptedSession>(ScriptedSession::emitting({}));
    QueryRun run = makeQueryRun(session);
    {
        // Moved into the block so that the last handle of the producer is destroyed at its end;
        // that alone must end the stream, or the second read below would wait for ever.
        QueryContinuation work = std::move(run.continuation);
        emitQueryEvent(QueryEvent::columns({}), *run.credits, work);
    }
    EXPECT_TRUE(run.events.next()->asColumns());
    EXPECT_FALSE(run.events.next());  // ended, without statistics
    EXPECT_EQ(session->cancels(), 0);
}

TEST(QueryEvents, BatchesAfterTheReaderLeftAreDroppedWithoutWaiting) {
    auto session = std::make_shared<ScriptedSession>(ScriptedSession::emitting({}));
    QueryRun run = makeQueryRun(session);
    run.events.close();
    // Ten batches are more than the four credits and nobody reads, so this loop would stop at the
    // fifth if closing did not release the producer.
    for (int i = 0; i < 10; ++i) emitQueryEvent(rowBatch(i, 1), *run.credits, run.continuation);  // never blocks
    EXPECT_TRUE(run.continuation.isTerminated());
    EXPECT_EQ(session->cancels(), 1);
}

}  // namespace
}  // namespace tolvan
