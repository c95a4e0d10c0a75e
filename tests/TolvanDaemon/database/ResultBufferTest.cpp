/*
 * Runs scripted queries into a ResultBuffer and checks what readers get back: pages, single cells,
 * JSON text, end states, and the errors for results that are gone. startRun hands a session's
 * event stream to the buffer, and since rows arrive on another thread, tests wait on the run's
 * future or on a page before they check. Finished runs come from a fixed list of events, while
 * Remote holds a run open and feeds it step by step. Tests about idle time and eviction order
 * drive a manual clock. Where a query must be stopped, the session is joined before its cancels
 * are counted.
 */
#include "TolvanDaemon/database/ResultBuffer.h"

#include <filesystem>
#include <future>
#include <limits>
#include <thread>

#include <gtest/gtest.h>

#include "TolvanCore/json/JsonWriter.h"
#include "TolvanCore/json/RecordCoding.h"
#include "tests/TolvanDaemon/database/ScriptedSession.h"
#include "tests/support/ManualBootClock.h"
#include "tests/support/TempDir.h"

namespace tolvan {
namespace {

using namespace std::chrono_literals;
using testing::ScriptedSession;

const std::vector<QueryResult::Column> kColumns = {{"id", "int"}, {"name", "text"}, {"note", "text"}};

// `count` rows: id, "name <id>", and a note that is null on every third row.
std::vector<QueryEvent> resultEvents(int count, int batch = 500, QueryStats stats = {}) {
    std::vector<QueryEvent> events{QueryEvent::columns(kColumns)};
    // With 6200 rows and a batch of 500 this makes twelve full batches and one of 200. A count of
    // 0 sends no row batch, only the columns and the done event.
    for (int first = 0; first < count; first += batch) {
        std::vector<QueryResult::Row> rows;
        for (int i = first; i < std::min(count, first + batch); ++i)
            rows.push_back({std::to_string(i), "name " + std::to_string(i),
                            i % 3 == 0 ? QueryResult::Cell() : QueryResult::Cell("note")});
        events.push_back(QueryEvent::rows(std::move(rows)));
    }
    // An empty command tag means that no statistics were given, so the whole struct is replaced,
    // including a row count or duration set without a tag. Three rows give the tag "SELECT 3".
    if (stats.commandTag.empty())
        stats = {.rowCount = count, .durationMs = 4, .commandTag = "SELECT " + std::to_string(count)};
    events.push_back(QueryEvent::done(stats));
    return events;
}

// One query run into a buffer, with the session that produced it.
struct BufferedRun {
    std::shared_ptr<ScriptedSession> session;
    Uuid id;
    std::shared_future<void> ended;  // the buffer ran the completion
};

BufferedRun startRun(ResultBuffer& buffer, ScriptedSession::Work work) {
    BufferedRun run;
    run.session = std::make_shared<ScriptedSession>(std::move(work));
    // The completion can run after this function has returned, so it holds the promise through a
    // shared pointer that keeps it alive. This also leaves the lambda copyable, which a promise
    // held by value would not.
    auto ended = std::make_shared<std::promise<void>>();
    run.ended = ended->get_future().share();
    run.id = buffer.start(run.session->run("select", {}, std::nullopt, 500, 30s, QueryMode::readOnly(), std::nullopt),
                          [ended] { ended->set_value(); });
    return run;
}

// Waits until pages show how the run ended: the end shows once the
// completion has returned, just after it signalled. A result that is gone
// has nothing left to show.
void waitSettled(ResultBuffer& buffer, const BufferedRun& run) {
    run.ended.wait();
    try {
        // The limit of 0 keeps this from copying rows, and the 60 s bound the wait if the run does
        // not end.
        buffer.page(run.id, std::numeric_limits<std::int64_t>::max(), 0, 60s);  // past every row: waits for the end
    } catch (const DaemonError&) {}
}

// Returns once readers can see the end, so tests can go on to check states and rows with a zero
// wait.
BufferedRun finishedRun(ResultBuffer& buffer, std::vector<QueryEvent> events) {
    BufferedRun run = startRun(buffer, ScriptedSession::emitting(std::move(events)));
    waitSettled(buffer, run);
    return run;
}

// A producer that sends the columns, then waits for the test before each
// later step: a row batch, or the end.
class Remote {
public:
    // The returned work keeps a pointer to this object, so the Remote must stay alive until the
    // producer is done. The Flag is not looked at and pop has no time limit, so cancelling alone
    // does not wake a producer blocked there: the test has to push another step, normally end().
    ScriptedSession::Work work() {
        return [this](Credits& credits, const QueryContinuation& out, Flag&) {
            emitQueryEvent(QueryEvent::columns(kColumns), credits, out);
            for (;;) {
                std::optional<QueryEvent> next = steps_.pop();
                if (!next) return;
                emitQueryEvent(std::move(*next), credits, out);
            }
        };
    }
    void send(QueryEvent event) { steps_.push(std::move(event)); }
    void end() { steps_.push(std::nullopt); }

private:
    // Hands steps from the test thread to the producer in the order they were sent. An empty
    // optional is an item like the others and marks the end; it does not mean that the queue is
    // empty.
    struct Queue {
        std::mutex mutex;
        std::condition_variable changed;
        std::deque<std::optional<QueryEvent>> items;
        void push(std::optional<QueryEvent> item) {
            {
                std::scoped_lock lock(mutex);
                items.push_back(std::move(item));
            }
            // The lock is released first, so the woken producer does not run straight into a mutex
            // that is still held.
            changed.notify_all();
        }
        std::optional<QueryEvent> pop() {
            std::unique_lock lock(mutex);
            // The condition is checked before sleeping, so a step pushed before the producer got
            // here is not missed.
            changed.wait(lock, [&] { return !items.empty(); });
            auto item = std::move(items.front());
            items.pop_front();
            return item;
        }
    } steps_;
};

// Turns an expected DaemonError into its message so that tests can compare the exact text. A call
// that succeeds gives "(no error)", which then fails the comparison with a readable value. Other
// exception types pass through.
std::string failureOf(const std::function<void()>& call) {
    try {
        call();
    } catch (const DaemonError& e) {
        return e.message();
    }
    return "(no error)";
}

TEST(ResultBuffer, PagesByOffsetAndLimit) {
    ResultBuffer buffer(ResultBuffer::Limits{});
    const BufferedRun run = finishedRun(buffer, resultEvents(6200));
    // The offset is clamped to between 0 and the number of buffered rows, the limit to between 0
    // and 5000. Offset 9000 over 6200 rows becomes 6200 with no rows. Offset -5 with limit 3 gives
    // rows 0 to 2, as the limit is not shortened by the part below 0. Limit 6000 gives 5000 rows.
    const struct {
        std::int64_t offset, limit;
        std::int64_t expectedOffset, expectedRows;
    } cases[] = {
        {0, 500, 0, 500}, {6000, 500, 6000, 200}, {6200, 10, 6200, 0}, {9000, 10, 6200, 0},
        {-5, 3, 0, 3},    {10, -1, 10, 0},        {0, 6000, 0, 5000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.offset) + "+" + std::to_string(c.limit));
        const ResultPage page = buffer.page(run.id, c.offset, c.limit, 2s);
        EXPECT_EQ(page.resultID, run.id);
        EXPECT_EQ(page.columns, kColumns);
        EXPECT_EQ(page.offset, c.expectedOffset);
        ASSERT_EQ(static_cast<std::int64_t>(page.rows.size()), c.expectedRows);
        for (std::size_t i = 0; i < page.rows.size(); ++i) {
            const std::int64_t n = c.expectedOffset + static_cast<std::int64_t>(i);
            ASSERT_EQ(page.rows[i][0], std::to_string(n));
            ASSERT_EQ(page.rows[i][2].has_value(), n % 3 != 0);
        }
        // The row count and the state describe the whole result whatever the window, so even an
        // empty page tells how many rows there are.
        EXPECT_EQ(page.bufferedRows, 6200);
        EXPECT_EQ(page.state, (ResultState{ResultState::Complete{6200, false, 4, "SELECT 6200"}}));
        EXPECT_TRUE(page.clipped.empty());
    }
    EXPECT_EQ(run.session->cancels(), 0);
}

TEST(ResultBuffer, ClipsLongCellsToWholeCharacters) {
    const std::string e = "\u00e9";  // two bytes
    // The limit counts bytes, and a cut backs up to the start of a character it would split. 4095
    // letters and the two-byte accent make 4097 bytes, so 4095 are kept. After 4094 letters the
    // accent ends exactly at 4096, and only the b is dropped.
    const struct {
        std::string text;
        std::string kept;
    } cases[] = {
        {std::string(4096, 'a'), std::string(4096, 'a')},
        {std::string(4097, 'a'), std::string(4096, 'a')},
        {std::string(4095, 'a') + e, std::string(4095, 'a')},  // the accent would cross the limit
        {std::string(4094, 'a') + e + "b", std::string(4094, 'a') + e},
    };
    std::vector<QueryResult::Row> rows;
    for (const auto& c : cases) rows.push_back({std::nullopt, c.text});
    // The 100 is the number of the first row passed in, so the reference for the second case names
    // row 101, column 1 and the full 4097 bytes. The text of exactly 4096 bytes gets no reference.
    const ResultBuffer::Clipped clipped = ResultBuffer::clip(rows, 100, 4096);
    std::vector<CellRef> expected;
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(clipped.rows[i][0], std::nullopt);
        EXPECT_EQ(clipped.rows[i][1], cases[i].kept);
        if (cases[i].kept != cases[i].text)
            expected.push_back(
                {100 + static_cast<std::int64_t>(i), 1, static_cast<std::int64_t>(cases[i].text.size())});
    }
    EXPECT_EQ(clipped.clipped, expected);
}

TEST(ResultBuffer, PageClipsAndCellAnswersWholeValues) {
    ResultBuffer buffer(ResultBuffer::Limits{});
    const std::string long1(5000, 'x');
    const BufferedRun run = finishedRun(buffer, {QueryEvent::columns({{"a", "text"}, {"b", "text"}}),
                                                 QueryEvent::rows({{"1", std::nullopt}, {"2", long1}, {"3", "short"}}),
                                                 QueryEvent::done({.rowCount = 3})});
    // The page starts at row 1, so the long value is its first entry. The clipped reference still
    // names row 1, the number in the whole result and not the index in the page, and gives the
    // full 5000 bytes. That is what a reader needs to fetch the value with cell.
    const ResultPage page = buffer.page(run.id, 1, 10, 2s);
    EXPECT_EQ(page.rows[0][1], std::string(4096, 'x'));
    EXPECT_EQ(page.clipped, (std::vector<CellRef>{{1, 1, 5000}}));
    EXPECT_EQ(buffer.cell(run.id, 1, 1), long1);
    EXPECT_EQ(buffer.cell(run.id, 0, 1), std::nullopt);
    // With three rows and two columns, row 3 and column 2 are the first ones past the end. A
    // position outside throws, whereas a null cell inside answers with an empty optional, so a
    // reader can tell the two apart.
    const struct { std::int64_t row, column; } outside[] = {{3, 0}, {-1, 0}, {0, 2}, {0, -1}};
    for (const auto& c : outside) {
        SCOPED_TRACE(std::to_string(c.row) + "," + std::to_string(c.column));
        EXPECT_EQ(failureOf([&] { buffer.cell(run.id, c.row, c.column); }),
                  "no cell at row " + std::to_string(c.row) + ", column " + std::to_string(c.column));
    }
}

// The text of a page written straight from the rows is the record's own
// JSON text, byte for byte: across the batches it is copied in, with clipped
// and null cells, text that needs escapes, and windows at either end.
TEST(ResultBuffer, PageTextIsThePagesOwnJsonText) {
    ResultBuffer buffer(ResultBuffer::Limits{});
    std::vector<QueryResult::Row> rows;
    // Every seventh name is null and the others hold a quote, a backslash, a newline and a
    // two-byte character. Rows 3, 103 and so on up to 603 have a note of 5000 bytes, which gets
    // clipped.
    for (int i = 0; i < 700; ++i)
        rows.push_back({std::to_string(i),
                        i % 7 == 0 ? QueryResult::Cell() : QueryResult::Cell("n\"\\\n\u00e9" + std::to_string(i)),
                        i % 100 == 3 ? QueryResult::Cell(std::string(5000, 'x')) : QueryResult::Cell("")});
    const BufferedRun run = finishedRun(
        buffer, {QueryEvent::columns(kColumns), QueryEvent::rows(rows), QueryEvent::done({.rowCount = 700})});
    // Both calls have to clamp alike: {699, 10} holds only the last row, {700, 10} and the limits
    // 0 and -1 hold none, and {-5, 3} starts at row 0.
    const struct {
        std::int64_t offset, limit;
    } windows[] = {{0, 700}, {0, 5000}, {249, 2}, {250, 251}, {699, 10}, {700, 10}, {-5, 3}, {10, 0}, {10, -1}};
    for (const auto& w : windows) {
        SCOPED_TRACE(std::to_string(w.offset) + "+" + std::to_string(w.limit));
        // Starting at -1 makes the comparison below fail if the callback is not called, even for a
        // window without rows.
        std::int64_t reserved = -1;
        const std::vector<std::string> parts =
            buffer.pageText(run.id, w.offset, w.limit, 0s, [&](std::int64_t bytes) { reserved = bytes; });
        std::string text;
        for (const std::string& part : parts) text += part;
        EXPECT_EQ(text, compactJson(Json(buffer.page(run.id, w.offset, w.limit, 0s))));
        // What was reserved before building is the rows' text, about.
        ASSERT_EQ(parts.size(), 3u);
        EXPECT_GE(reserved, static_cast<std::int64_t>(parts[1].size()) * 9 / 10);
    }
    buffer.release(run.id);
    EXPECT_THROW(buffer.pageText(run.id, 0, 10, 0s), DaemonError);
}

TEST(ResultBuffer, PageOfARunningResultWaitsForRows) {
    ResultBuffer buffer(ResultBuffer::Limits{});
    Remote remote;
    const BufferedRun run = startRun(buffer, remote.work());

    // Nothing arrives within the wait: an empty page of a running result.
    const ResultPage empty = buffer.page(run.id, 0, 100, 20ms);
    EXPECT_TRUE(empty.rows.empty());
    EXPECT_EQ(empty.bufferedRows, 0);
    EXPECT_TRUE(empty.state.isRunning());

    // A batch that arrives during a long wait answers it at once.
    auto waiting = std::async(std::launch::async, [&] { return buffer.page(run.id, 0, 100, 60s); });
    // The batch may be sent before the reader has begun to wait. It then finds the rows instead of
    // being woken for them, and gets both of them either way.
    remote.send(QueryEvent::rows({{"1", "a", std::nullopt}, {"2", "b", std::nullopt}}));
    const ResultPage got = waiting.get();
    EXPECT_EQ(got.rows.size(), 2u);
    EXPECT_TRUE(got.state.isRunning());

    // Rows at the offset never wait, even while running.
    EXPECT_EQ(buffer.page(run.id, 1, 100, 60s).rows.size(), 1u);

    // No preview while running; the done event's preview once complete.
    const WritePreview preview{.id = Uuid::random(), .wrote = true, .rows = 2, .expires = Timestamp{5}};
    EXPECT_EQ(buffer.page(run.id, 0, 1, 0ms).preview, std::nullopt);
    remote.send(QueryEvent::done({.rowCount = 2, .commandTag = "UPDATE 2", .wrote = true, .preview = preview}));
    remote.end();
    run.ended.wait();
    // The end can become visible a moment after ended was signalled, and the 60 s let this page
    // wait across that gap. Offset 5 then falls back to 2, the number of rows.
    const ResultPage done = buffer.page(run.id, 5, 1, 60s);  // beyond the rows of an ended result: at once
    EXPECT_EQ(done.offset, 2);
    EXPECT_EQ(done.preview, preview);
    EXPECT_EQ(done.state, (ResultState{ResultState::Complete{2, false, 0, "UPDATE 2"}}));
}

TEST(ResultBuffer, WaitingPageFailsWhenItsResultIsReleased) {
    ResultBuffer buffer(ResultBuffer::Limits{});
    Remote remote;
    const BufferedRun run = startRun(buffer, remote.work());
    auto waiting = std::async(std::launch::async, [&] { return failureOf([&] { buffer.page(run.id, 0, 10, 60s); }); });
    // The release may come before the page call or during its wait. The message is the same in
    // both cases, so the test needs no pause between the two.
    buffer.release(run.id);
    EXPECT_EQ(waiting.get(), "no result " + run.id.text() + ", it may have been evicted");
    run.ended.wait();  // before the producer ends: the release is what ends its stream
    // The producer may still be blocked in pop after the cancel, and joinAll could not return
    // without this.
    remote.end();
    run.session->joinAll();
    EXPECT_EQ(run.session->cancels(), 1);  // releasing a running result stops its query
}

TEST(ResultBuffer, CountEvictionReleasesTheLeastRecentlyReadEvenIfRunning) {
    testing::ManualBootClock now;
    ResultBuffer buffer(ResultBuffer::Limits{}, now);
    Remote remote;
    const BufferedRun running = startRun(buffer, remote.work());  // the oldest, still running
    std::vector<BufferedRun> done;
    for (int i = 0; i < 19; ++i) {
        // Time moves only when the test advances it. A second between runs gives each result its
        // own read time, so the order of eviction does not hang on ties.
        now.advance(1s);
        done.push_back(finishedRun(buffer, resultEvents(3)));
    }
    ASSERT_EQ(buffer.resultCount(), 20u);

    now.advance(1s);
    // This is the 21st result against a default limit of 20. The running one was started first and
    // has not been read since, so it is the one to go.
    const BufferedRun newest = finishedRun(buffer, resultEvents(3));
    EXPECT_EQ(buffer.resultCount(), 20u);
    EXPECT_EQ(failureOf([&] { buffer.page(running.id, 0, 1, 0ms); }),
              "result released (more than 20 results), run it again");
    running.ended.wait();
    remote.end();
    running.session->joinAll();
    EXPECT_EQ(running.session->cancels(), 1);

    // Reading a result makes it the most recent: the next one evicts another.
    now.advance(1s);
    // Of the results left, done[0] is the oldest and would go next. After this read done[1] has
    // the oldest read time, so it is released when one more result arrives.
    buffer.page(done[0].id, 0, 1, 0ms);
    now.advance(1s);
    finishedRun(buffer, resultEvents(3));
    EXPECT_NO_THROW(buffer.page(done[0].id, 0, 1, 0ms));
    EXPECT_EQ(failureOf([&] { buffer.cell(done[1].id, 0, 0); }),
              "result released (more than 20 results), run it again");
}

// Each row is a batch of its own, so the rows reach the buffer one at a time and its size grows in
// small steps. The text is the row number followed by the filler: with 990 filler bytes, row 12
// takes 992.
std::vector<QueryEvent> wideRows(int count, std::size_t bytes) {
    std::vector<QueryEvent> events{QueryEvent::columns({{"t", "text"}})};
    for (int i = 0; i < count; ++i) events.push_back(QueryEvent::rows({{std::to_string(i) + std::string(bytes, 'w')}}));
    events.push_back(QueryEvent::done({.rowCount = count, .commandTag = "SELECT " + std::to_string(count)}));
    return events;
}

TEST(ResultBuffer, BudgetEvictsTheLeastRecentlyReadFinishedResult) {
    testing::ManualBootClock now;
    ResultBuffer buffer(ResultBuffer::Limits::withBudgetText("1"), now);
    std::vector<BufferedRun> finished;
    for (int i = 0; i < 3; ++i) {  // about 208 KiB each
        now.advance(1s);
        finished.push_back(finishedRun(buffer, wideRows(196, 990)));
    }
    now.advance(1s);
    buffer.page(finished[0].id, 0, 1, 0ms);  // the first is now read more recently than the second
    now.advance(1s);
    // Three finished results of about 208 KiB and this one of about 472 come to 1096 KiB, over the
    // budget of 1024. Releasing one finished result leaves about 888, so a single eviction is
    // enough. It falls on finished[1], now the least recently read.
    const BufferedRun growing = finishedRun(buffer, wideRows(400, 990));  // about 472 KiB while it runs

    EXPECT_EQ(failureOf([&] { buffer.page(finished[1].id, 0, 1, 0ms); }),
              "result released (memory budget of 1 MB), run it again");
    EXPECT_NO_THROW(buffer.page(finished[0].id, 0, 1, 0ms));
    const ResultPage page = buffer.page(growing.id, 399, 1, 0ms);
    EXPECT_EQ(page.state, (ResultState{ResultState::Complete{400, false, 0, "SELECT 400"}}));
    EXPECT_LE(buffer.total(), 1048576);
    // The total has to be exactly the sum of the results that remain. Bytes of the evicted one
    // left in it would make later evictions start too early.
    std::int64_t sum = 0;
    for (const Uuid& id : {finished[0].id, finished[2].id, growing.id}) sum += buffer.accountedBytes(id).value_or(0);
    EXPECT_EQ(buffer.total(), sum);
}

TEST(ResultBuffer, SizeLimitsStopTheQueryAndKeepTheCrossingRow) {
    ResultBuffer::Limits perResult;
    perResult.maxBytesPerResult = 300000;
    // 5000 rows of about 993 bytes are close to 5 MB, well past both limits. In the first case the
    // growing result is the only one, so the budget cannot be met by releasing another and the
    // query itself is stopped.
    const struct {
        const char* name;
        ResultBuffer::Limits limits;
        std::int64_t byteCap;  // the limit the state names
    } cases[] = {{"budget with nothing to evict", ResultBuffer::Limits::withBudgetText("1"), 1048576},
                 {"bytes per result", perResult, 300000}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ResultBuffer buffer(c.limits);
        const BufferedRun run = finishedRun(buffer, wideRows(5000, 990));
        run.session->joinAll();
        const ResultPage page = buffer.page(run.id, 0, 0, 0ms);
        // A query stopped at a size limit ends as complete, not as failed. A reader recognizes it
        // by the truncated mark, the empty command tag and byteCap, which holds the limit that was
        // hit. The pointer is null in other states, so it is asserted before use.
        const auto* complete = page.state.complete();
        ASSERT_TRUE(complete);
        EXPECT_TRUE(complete->truncated);
        EXPECT_EQ(complete->commandTag, "");
        EXPECT_EQ(complete->byteCap, c.byteCap);
        EXPECT_EQ(complete->rowCount, page.bufferedRows);
        // The exact row count depends on how memory is accounted, so only a range is checked.
        EXPECT_GT(page.bufferedRows, 100);
        EXPECT_LT(page.bufferedRows, 5000);
        EXPECT_EQ(run.session->cancels(), 1);
        // The row that crossed the limit stays.
        EXPECT_EQ(buffer.cell(run.id, page.bufferedRows - 1, 0),
                  std::to_string(page.bufferedRows - 1) + std::string(990, 'w'));
    }
}

TEST(ResultBuffer, ReleasesAndRememberedReasons) {
    ResultBuffer::Limits one;
    one.maxResults = 1;
    ResultBuffer buffer(one);
    std::vector<Uuid> ids;
    // Each new run pushes out the one before it, so ids[0] to ids[200] are released for the count
    // limit and only ids[201] remains. As ids[0] has lost its reason and ids[1] still has one, 200
    // reasons are kept.
    for (int i = 0; i < 202; ++i) ids.push_back(finishedRun(buffer, resultEvents(1)).id);
    // 201 were released with a reason; the oldest reason is forgotten.
    EXPECT_EQ(failureOf([&] { buffer.page(ids[0], 0, 1, 0ms); }),
              "no result " + ids[0].text() + ", it may have been evicted");
    EXPECT_EQ(failureOf([&] { buffer.page(ids[1], 0, 1, 0ms); }),
              "result released (more than 1 results), run it again");
    EXPECT_NO_THROW(buffer.release(ids[1]));  // released with a reason: succeeds unchanged

    // A client's release keeps no reason.
    buffer.release(ids[201]);
    EXPECT_EQ(failureOf([&] { buffer.page(ids[201], 0, 1, 0ms); }),
              "no result " + ids[201].text() + ", it may have been evicted");
    // A second release of the same id is an error, unlike releasing an evicted result whose reason
    // is still remembered. The message also lacks the remark about eviction that page adds.
    EXPECT_EQ(failureOf([&] { buffer.release(ids[201]); }), "no result " + ids[201].text());
    const Uuid unknown = Uuid::random();
    EXPECT_EQ(failureOf([&] { buffer.release(unknown); }), "no result " + unknown.text());
    EXPECT_EQ(buffer.total(), 0);
}

TEST(ResultBuffer, SweepReleasesFinishedResultsUnreadFor30Minutes) {
    testing::ManualBootClock now;
    ResultBuffer buffer(ResultBuffer::Limits{}, now);
    Remote remote;
    const BufferedRun running = startRun(buffer, remote.work());
    const BufferedRun idle = finishedRun(buffer, resultEvents(2));
    const BufferedRun read = finishedRun(buffer, resultEvents(2));

    // 1799 s is one second short of 30 minutes, so the first sweep keeps all three results. One
    // more second brings the unread one to exactly 1800 s, which is enough to release it, while
    // the other finished one has been idle for a single second.
    now.advance(1799s);
    buffer.cell(read.id, 0, 0);  // reading resets the idle time
    buffer.sweep();
    EXPECT_EQ(buffer.resultCount(), 3u);
    now.advance(1s);
    buffer.sweep();
    EXPECT_EQ(failureOf([&] { buffer.page(idle.id, 0, 1, 0ms); }),
              "result released (not read for 30 min), run it again");
    EXPECT_NO_THROW(buffer.page(read.id, 0, 1, 0ms));
    EXPECT_NO_THROW(buffer.page(running.id, 0, 1, 0ms));  // never swept while running
    now.advance(3600s);
    buffer.sweep();
    EXPECT_NO_THROW(buffer.page(running.id, 0, 1, 0ms));
    remote.end();
    running.ended.wait();
}

TEST(ResultBuffer, AgentsFinalPageLeavesNothingBehind) {
    ResultBuffer buffer(ResultBuffer::Limits{});
    const BufferedRun quick = startRun(buffer, ScriptedSession::emitting(resultEvents(7000)));
    // finalPage waits for the end, answers with up to the given number of rows and drops the
    // result, so a later page finds neither the id nor a reason. rowCount still covers all 7000
    // rows, not just the 6000 returned.
    const ResultPage page = buffer.finalPage(quick.id, 6000, 60s);
    EXPECT_EQ(page.rows.size(), 6000u);  // no clamp to 5000 for agents
    EXPECT_EQ(page.state.complete()->rowCount, 7000);
    EXPECT_FALSE(page.state.complete()->byteCap);  // it ran to its end
    EXPECT_EQ(failureOf([&] { buffer.page(quick.id, 0, 1, 0ms); }),
              "no result " + quick.id.text() + ", it may have been evicted");

    Remote remote;
    const BufferedRun slow = startRun(buffer, remote.work());
    try {
        // The producer is held open, so the 10 ms pass without an end. finalPage then stops the
        // query, removes the result and throws, instead of answering with the rows so far.
        buffer.finalPage(slow.id, 10, 10ms);
        FAIL() << "expected the agents' time limit";
    } catch (const DaemonError& e) {
        EXPECT_EQ(e.code(), ErrorCode::Database);
        EXPECT_EQ(e.dbError()->sqlstate, "57014");
        EXPECT_EQ(e.message(), "the query ran past the agents' limit and was stopped");
    }
    slow.ended.wait();
    remote.end();
    slow.session->joinAll();
    EXPECT_EQ(slow.session->cancels(), 1);
    EXPECT_EQ(buffer.resultCount(), 0u);
}

TEST(ResultBuffer, FailureBeforeRowsLeavesNoResultAndLaterFailureKeepsRows) {
    const DBError failure{.sqlstate = "42P01", .message = "no such table: nope"};
    testing::ManualBootClock now;
    ResultBuffer buffer(ResultBuffer::Limits{}, now);

    // A stream that ends with neither an error nor a done event counts as complete but truncated,
    // because nothing confirmed that the rows were all there.
    const BufferedRun early = finishedRun(buffer, {});
    EXPECT_NO_THROW(buffer.throwIfFailedBeforeRows(early.id));  // ended without statistics, not failed
    EXPECT_EQ(buffer.page(early.id, 0, 1, 0ms).state, (ResultState{ResultState::Complete{0, true, 0, ""}}));

    // The error comes before any columns or rows, so there is nothing to page. It reaches the
    // caller through throwIfFailedBeforeRows with its sqlstate and message intact, and the id is
    // unknown afterwards.
    const BufferedRun failed = startRun(buffer, ScriptedSession::emitting({}, std::make_exception_ptr(failure)));
    failed.ended.wait();
    try {
        buffer.throwIfFailedBeforeRows(failed.id);
        FAIL() << "expected the query's error";
    } catch (const DaemonError& e) {
        EXPECT_EQ(e.dbError(), failure);
    }
    EXPECT_EQ(failureOf([&] { buffer.page(failed.id, 0, 1, 0ms); }),
              "no result " + failed.id.text() + ", it may have been evicted");

    // Once a row has been stored, the same error no longer throws. It becomes the failed state of
    // the page, next to the row, so what arrived can still be read.
    const BufferedRun later =
        startRun(buffer, ScriptedSession::emitting({QueryEvent::columns(kColumns), QueryEvent::rows({{"1", "a", "b"}})},
                                                   std::make_exception_ptr(failure)));
    waitSettled(buffer, later);
    EXPECT_NO_THROW(buffer.throwIfFailedBeforeRows(later.id));
    const ResultPage page = buffer.page(later.id, 0, 10, 0ms);
    EXPECT_EQ(page.rows.size(), 1u);
    ASSERT_TRUE(page.state.failed());
    EXPECT_EQ(page.state.failed()->error.sqlstate, "42P01");
    EXPECT_EQ(page.state.failed()->error.message, "no such table: nope");
}

TEST(ResultBuffer, RefusedMappingEndsThatResultWithAnError) {
    testing::TempDir dir;
    const auto folder = dir / "rows";
    std::filesystem::create_directory(folder);
    ResultBuffer buffer(ResultBuffer::Limits{}, &BootClock::now, MappingSource::inFolder(folder));
    Remote remote;
    const BufferedRun run = startRun(buffer, remote.work());
    remote.send(QueryEvent::rows({{"1", std::string(60000, 'a'), std::nullopt}}));
    // This page has to return before the folder is removed, because it proves that the first row
    // is stored and its segment mapped. The row's 60001 bytes leave 5535 of 65536 free, so the
    // next row needs the segment of 131072 bytes that the error message names.
    EXPECT_EQ(buffer.page(run.id, 0, 10, 60s).rows.size(), 1u);

    std::filesystem::remove(folder);  // the second segment cannot be mapped
    remote.send(QueryEvent::rows({{"2", std::string(60000, 'b'), std::nullopt}}));
    waitSettled(buffer, run);  // the failure stops the query
    remote.end();
    run.session->joinAll();
    const ResultPage page = buffer.page(run.id, 0, 10, 0ms);
    EXPECT_EQ(page.rows.size(), 1u);
    ASSERT_TRUE(page.state.failed());
    EXPECT_EQ(page.state.failed()->error.message, "out of memory: mmap of 131072 bytes failed");
    EXPECT_EQ(run.session->cancels(), 1);

    // With no room at all, the result fails before its first row and leaves nothing.
    const BufferedRun none = startRun(buffer, ScriptedSession::emitting(resultEvents(10)));
    none.ended.wait();
    EXPECT_THROW(buffer.throwIfFailedBeforeRows(none.id), DaemonError);
    // The one left is the earlier failed result, which still holds its row.
    EXPECT_EQ(buffer.resultCount(), 1u);
}

// Pages show how a run ended only once its completion has returned: a reader
// that sees the result complete or failed finds whatever the completion does
// (give the session back, record the run in the history) already done.
TEST(ResultBuffer, PagesShowTheEndOnlyAfterTheCompletionRan) {
    const DBError failure{.sqlstate = "42P01", .message = "no such table: nope"};
    const struct {
        const char* name;
        std::exception_ptr error;
    } cases[] = {{"complete", nullptr}, {"failed after its rows", std::make_exception_ptr(failure)}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ResultBuffer buffer(ResultBuffer::Limits{});
        std::vector<QueryEvent> events = resultEvents(3);
        if (c.error) events.pop_back();  // rows, then the error instead of the statistics
        auto session = std::make_shared<ScriptedSession>(ScriptedSession::emitting(std::move(events), c.error));
        // The completion may run before start has returned the id, so it gets the id through a
        // future and waits for it there. This works only as long as start does not itself wait for
        // the completion; otherwise the two would block each other.
        std::promise<Uuid> started;
        std::shared_future<Uuid> id = started.get_future().share();
        std::optional<ResultPage> whileCompleting;
        std::atomic<bool> completed{false};
        // The completion calls back into the buffer, so the buffer must not run it while holding a
        // lock that page needs.
        started.set_value(
            buffer.start(session->run("select", {}, std::nullopt, 500, 30s, QueryMode::readOnly(), std::nullopt),
                         ResultBuffer::Transform{}, [&](std::exception_ptr) {
                             // What a reader sees at this moment: the events have ended, the completion has not
                             // returned.
                             whileCompleting = buffer.page(id.get(), 0, 10, 0ms);
                             completed = true;
                         }));
        // When this page shows the end, the completion has returned, so whileCompleting is already
        // written when the test thread reads it below.
        const ResultPage ended = buffer.page(id.get(), 3, 10, 60s);  // past the rows: waits for the end
        EXPECT_TRUE(completed);
        EXPECT_FALSE(ended.state.isRunning());
        EXPECT_EQ(ended.state.failed() != nullptr, c.error != nullptr);
        ASSERT_TRUE(whileCompleting);
        EXPECT_TRUE(whileCompleting->state.isRunning());
        EXPECT_EQ(whileCompleting->rows.size(), 3u);
        session->joinAll();
    }
}

TEST(ResultBuffer, BudgetFromTheEnvironmentText) {
    // 536870912 is 512 MiB, the default. A text counts only if all of it is a positive whole
    // number that fits, so 12ab, 1.5, 0 and the value of twenty nines all give the default. The
    // unit is MiB: 64 gives 64 * 1048576 = 67108864.
    const struct {
        const char* text;
        std::int64_t budget;
    } cases[] = {
        {nullptr, 536870912}, {"64", 67108864},    {"1", 1048576},
        {"0", 536870912},     {"-5", 536870912},   {"1.5", 536870912},
        {"", 536870912},      {"12ab", 536870912}, {"99999999999999999999", 536870912},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text ? c.text : "(unset)");
        EXPECT_EQ(ResultBuffer::Limits::withBudgetText(c.text).budget, c.budget);
    }
    // The constructor caps the limit per result: 1 << 40 is 1 TiB and comes back as 1 GiB.
    ResultBuffer::Limits huge;
    huge.maxBytesPerResult = std::int64_t(1) << 40;
    EXPECT_EQ(ResultBuffer(huge).limits().maxBytesPerResult, 1073741824);
}

}  // namespace
}  // namespace tolvan
