/*
 * Holds query results for paged reading, even while their rows are still arriving. start gives
 * each run an entry and a feeder thread, which takes events through ingest and then calls finish,
 * the completion and settle. Readers wait on the entry's condition variable and copy rows out
 * under mutex_, which guards the entries, the byte account and the release reasons; methods ending
 * in Locked expect it held. Results leave through limits on count, bytes and idle time, or when a
 * reader uses them up. Where both mutexes are held, mutex_ is taken before feedersMutex_.
 */
#include "TolvanDaemon/database/ResultBuffer.h"

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <stdexcept>
#include <variant>

#include "TolvanCore/json/JsonWriter.h"
#include "TolvanCore/json/RecordCoding.h"
#include "TolvanCore/text/UnicodeText.h"

namespace tolvan {

// One result, held by shared pointer so that a reader asleep on its condition variable keeps it
// alive after the map has dropped it.
struct ResultBuffer::Entry {
    explicit Entry(MappingSource mappings, TimePoint now) : rows(std::move(mappings)), lastAccess(now), started(now) {}

    std::vector<QueryResult::Column> columns;
    RowStore rows;
    // This result's share of total_. recountLocked and dropLocked change both together, so the
    // total stays the sum over the entries.
    std::int64_t bytes = 0;
    ResultState state{ResultState::Running{}};
    // Moved forward by entryLocked, so by reads and not by arriving rows; eviction and the idle
    // sweep go by it.
    TimePoint lastAccess;
    std::optional<std::stop_source> task;  // the feeding thread's; none once the events ended
    // The completion has run after the end: only then do pages show how the
    // run ended, so whatever the completion does (give the session back,
    // record the run) is done before a reader sees the end.
    bool settled = false;
    std::condition_variable waiters;
    // The byte limit that stopped the query, once one did.
    std::optional<std::int64_t> byteCap;
    std::optional<WritePreview> preview;
    // The full error, kept beside the API form in the state so that finalPage and
    // throwIfFailedBeforeRows can throw it.
    std::optional<DaemonError> failure;
    TimePoint started;
    // Segments before the last never change again: their charge is kept, so
    // a recount after each row costs the same however large the result.
    std::size_t sealedSegments = 0;
    std::int64_t sealedBytes = 0;
};

namespace {

constexpr std::int64_t kMiB = 1048576;
constexpr std::size_t kKeptReasons = 200;

// Rounds up to whole pages. With 4096-byte pages, 1 becomes 4096, 4096 stays and 4097 becomes
// 8192; zero stays zero.
std::int64_t pageUp(std::int64_t bytes) {
    const auto page = static_cast<std::int64_t>(MappingSource::pageSize());
    return (bytes + page - 1) / page * page;
}

// Charges the mapped bytes plus two index arrays at 4 bytes an element, each rounded up to pages.
// With 4096-byte pages, 1500 ends take 6000 bytes and are charged 8192.
std::int64_t segmentCharge(const RowStore::Segment& segment) {
    return segment.bytes->mappedBytes() + pageUp(4 * segment.ends->count()) + pageUp(4 * segment.rowStarts->count());
}

// Accepts digits only, so a sign, space, point or unit gives none, as do null, empty text and
// zero. Leading zeros pass: "007" is 7.
std::optional<std::int64_t> positiveWholeNumber(const char* text) {
    if (!text || !*text) return std::nullopt;
    std::int64_t value = 0;
    for (const char* p = text; *p; ++p) {
        if (*p < '0' || *p > '9') return std::nullopt;
        // Tested before the multiplication, because signed overflow is undefined: the new value
        // fits exactly when the old one is at most (max - digit) / 10.
        if (value > (std::numeric_limits<std::int64_t>::max() - (*p - '0')) / 10) return std::nullopt;
        value = value * 10 + (*p - '0');
    }
    if (value <= 0) return std::nullopt;
    return value;
}

}  // namespace

ResultBuffer::Limits ResultBuffer::Limits::fromEnvironment() {
    return withBudgetText(std::getenv("TOLVAN_RESULT_BUDGET_MB"));
}

ResultBuffer::Limits ResultBuffer::Limits::withBudgetText(const char* budgetMB) {
    Limits limits;
    // The upper bound keeps the product within 64 bits. "512" gives 536870912 bytes; unset,
    // unusable or too large text leaves the default budget.
    if (auto mb = positiveWholeNumber(budgetMB); mb && *mb <= std::numeric_limits<std::int64_t>::max() / kMiB)
        limits.budget = *mb * kMiB;
    return limits;
}

ResultBuffer::ResultBuffer(Limits limits, Now now, MappingSource mappings)
    : limits_(limits), now_(std::move(now)), mappings_(std::move(mappings)) {
    // A caller can lower the limit per result but not raise it above the cap.
    limits_.maxBytesPerResult = std::min(limits_.maxBytesPerResult, kMaxBytesCap);
}

// Asks the feeders of running entries to stop, then joins the sweeper and the feeders with mutex_
// free. Both kinds of thread may need that mutex before they can exit, so joining under it would
// deadlock.
ResultBuffer::~ResultBuffer() {
    {
        std::scoped_lock lock(mutex_);
        for (auto& [id, entry] : entries_)
            if (entry->task) entry->task->request_stop();
    }
    if (sweeper_.joinable()) {
        sweeper_.request_stop();
        sweeper_.join();
    }
    std::vector<Feeder> feeders;
    {
        std::scoped_lock lock(feedersMutex_);
        feeders.swap(feeders_);
    }
    feeders.clear();  // each stops and joins its thread
}

Uuid ResultBuffer::start(QueryEvents events, std::function<void()> completion) {
    Completion done;
    // An empty completion stays empty, so feed skips it instead of calling a wrapper around
    // nothing.
    if (completion) done = [completion = std::move(completion)](std::exception_ptr) { completion(); };
    return start(std::move(events), Transform{}, std::move(done));
}

// Sets up the entry, its feeder thread and the sweeper under one hold of mutex_ and answers the id
// without waiting for an event. Ended feeders are joined first, while that lock is free.
Uuid ResultBuffer::start(QueryEvents events, Transform transform, Completion completion) {
    reapFeeders();
    std::scoped_lock lock(mutex_);
    enforceCountLocked();
    const Uuid id = Uuid::random();
    auto entry = std::make_shared<Entry>(mappings_, now_());
    entries_.emplace(id, entry);
    auto ended = std::make_shared<std::atomic<bool>>(false);
    // The thread waits for this lock before its first event, so the entry is
    // complete before anything reaches it.
    std::jthread thread([this, id, ended, events = std::move(events), transform = std::move(transform),
                         completion = std::move(completion)](std::stop_token stop) mutable {
        feed(id, std::move(events), std::move(stop), transform, completion);
        ended->store(true);
    });
    // Shares the thread's stop state, so a request made through the entry fires the token that
    // feed passes to next.
    entry->task = thread.get_stop_source();
    {
        std::scoped_lock feedersLock(feedersMutex_);
        feeders_.push_back(Feeder{std::move(thread), std::move(ended)});
    }
    startSweeperLocked();
    return id;
}

// Runs on the feeder thread until the stream ends, the stop fires or something throws. The order
// after the loop matters: finish fixes the outcome, the completion acts on it, and only settle
// lets pages show it.
void ResultBuffer::feed(Uuid id, QueryEvents events, std::stop_token stop, const Transform& transform,
                        const Completion& completion) {
    std::exception_ptr error;
    try {
        while (auto event = events.next(stop)) {
            if (transform) transform(*event);
            ingest(id, std::move(*event));
        }
    } catch (...) {
        error = std::current_exception();
    }
    // After a throw from the transform or ingest the stream may still be open, and closing it
    // stops the producer. After a normal end this changes nothing.
    events.close();
    finish(id, error);
    if (completion) {
        try {
            completion(error);
        } catch (...) {
            // The run's own outcome stands; a failing completion (a history
            // file that cannot be written) must not keep its pages waiting.
        }
    }
    settle(id);
}

void ResultBuffer::settle(const Uuid& id) {
    std::scoped_lock lock(mutex_);
    auto it = entries_.find(id);
    // The result may have been released or evicted while the completion ran; then nobody is left
    // to tell.
    if (it == entries_.end()) return;
    it->second->settled = true;
    it->second->waiters.notify_all();
}

void ResultBuffer::reapFeeders() {
    // Declared before the lock and so destroyed after it: the joins run with feedersMutex_ free.
    std::vector<Feeder> ended;
    {
        std::scoped_lock lock(feedersMutex_);
        auto split = std::partition(feeders_.begin(), feeders_.end(), [](const Feeder& f) { return !f.ended->load(); });
        std::move(split, feeders_.end(), std::back_inserter(ended));
        feeders_.erase(split, feeders_.end());
    }
    // Their work is done; joining only waits for the threads to exit.
}

// Adds one event to the entry. The account is updated after each row, so a limit stops the query
// at the row that crosses it and not at the end of its batch.
void ResultBuffer::ingest(const Uuid& id, QueryEvent event) {
    std::scoped_lock lock(mutex_);
    auto it = entries_.find(id);
    if (it == entries_.end()) return;
    EntryPtr entry = it->second;  // budget eviction below may change entries_
    // Once the statistics, a failure or a byte limit has fixed the outcome, later events change
    // nothing.
    if (!entry->state.isRunning() || entry->byteCap) return;
    if (auto* columns = std::get_if<QueryEvent::Columns>(&event.value)) {
        entry->columns = std::move(columns->columns);
    } else if (auto* rows = event.asRows()) {
        for (std::size_t r = 0; r < rows->rows.size(); ++r) {
            try {
                entry->rows.append(rows->rows, r);
            } catch (const MappingError& e) {
                endWithErrorLocked(*entry, DaemonError::internal(e.what()));
                break;
            } catch (const std::length_error& e) {
                endWithErrorLocked(*entry, DaemonError::tooLarge(e.what()));
                break;
            }
            recountLocked(*entry);
            // The result's own limit is tested first. Within it, going over the shared budget
            // evicts other results, and this query stops only when that cannot free enough.
            if (entry->bytes > limits_.maxBytesPerResult) {
                entry->byteCap = limits_.maxBytesPerResult;
            } else if (total_ > limits_.budget && !enforceBudgetLocked(id)) {
                entry->byteCap = limits_.budget;
            } else {
                continue;
            }
            // The row that crossed the limit stays; the query stops, and
            // its state says which limit stopped it.
            if (entry->task) entry->task->request_stop();
            break;
        }
    } else if (auto* done = event.asDone()) {
        entry->preview = done->stats.preview;
        entry->state.value = ResultState::Complete{entry->rows.count(), done->stats.truncated, done->stats.durationMs,
                                                   done->stats.commandTag};
        // No row follows the statistics: the last segment gives back its
        // spare room before a waiter sees the result complete, so what it
        // then reads of the account is what the result keeps.
        entry->rows.trimLast();
        recountLocked(*entry);
    }
    entry->waiters.notify_all();
}

// Fails the run from within ingest. Rows already stored stay, the stop request ends the stream at
// the feeder's next read, and finish leaves this state alone because it is no longer Running.
void ResultBuffer::endWithErrorLocked(Entry& entry, DaemonError error) {
    // The API form is taken before the error is moved from.
    entry.state.value = ResultState::Failed{error.apiError()};
    entry.failure = std::move(error);
    if (entry.task) entry.task->request_stop();
}

void ResultBuffer::finish(const Uuid& id, std::exception_ptr error) {
    std::scoped_lock lock(mutex_);
    auto it = entries_.find(id);
    if (it == entries_.end()) return;
    Entry& entry = *it->second;
    // A byte limit counts as a truncated but complete result, not as a failure, so it is tested
    // before the error.
    if (entry.byteCap) {
        entry.state.value = ResultState::Complete{entry.rows.count(), true, elapsedMsLocked(entry), "", entry.byteCap};
    } else if (error && entry.state.isRunning()) {
        DaemonError failure = DaemonError::wrapping(error);
        entry.state.value = ResultState::Failed{failure.apiError()};
        entry.failure = std::move(failure);
    } else if (entry.state.isRunning()) {
        // The events ended without their statistics.
        entry.state.value = ResultState::Complete{entry.rows.count(), true, elapsedMsLocked(entry), ""};
    }
    // Without a task the entry counts as ended, which lets the budget and the idle sweep evict it.
    entry.task.reset();
    entry.rows.trimLast();
    recountLocked(entry);
    entry.waiters.notify_all();
}

std::int64_t ResultBuffer::elapsedMsLocked(const Entry& entry) const {
    return std::chrono::duration_cast<std::chrono::milliseconds>(now_() - entry.started).count();
}

// Recomputes the entry's charge and moves total_ by the difference: growing from 100 to 160 bytes
// adds 60, and a trim back to 120 takes 40 off.
void ResultBuffer::recountLocked(Entry& entry) {
    const auto& segments = entry.rows.segments();
    // With three segments the first two are sealed, and only the last is measured again on each
    // call.
    while (entry.sealedSegments + 1 < segments.size()) {
        entry.sealedBytes += segmentCharge(segments[entry.sealedSegments]);
        ++entry.sealedSegments;
    }
    std::int64_t charge = 32 * static_cast<std::int64_t>(segments.capacity()) + entry.sealedBytes;
    if (entry.sealedSegments < segments.size()) charge += segmentCharge(segments.back());
    total_ += charge - entry.bytes;
    entry.bytes = charge;
}

// Evicts ended results, least recently read first, until the total is within the budget; a total
// equal to it is allowed. Running results and the protected one are passed over, so false means
// nothing more can be freed and the caller has to stop its query.
bool ResultBuffer::enforceBudgetLocked(const Uuid& protectedId) {
    while (limits_.budget < total_) {
        const Uuid* oldest = nullptr;
        TimePoint oldestAccess{};
        for (const auto& [id, entry] : entries_) {
            if (id == protectedId || entry->task) continue;
            if (!oldest || entry->lastAccess < oldestAccess) {
                oldest = &id;
                oldestAccess = entry->lastAccess;
            }
        }
        if (!oldest) return false;
        // The id is copied because oldest points at the map's own key, which dropLocked erases
        // before the reason is stored under it.
        releaseLocked(Uuid(*oldest), "memory budget of " + std::to_string(limits_.budget / kMiB) + " MB");
    }
    return true;
}

// Runs before the new entry is added: with a limit of 3 and 3 held, one goes and the new one makes
// 3 again. Unlike the budget, this can evict a running result.
void ResultBuffer::enforceCountLocked() {
    while (!entries_.empty() && static_cast<std::int64_t>(entries_.size()) >= limits_.maxResults) {
        auto oldest = std::min_element(entries_.begin(), entries_.end(), [](const auto& a, const auto& b) {
            return a.second->lastAccess < b.second->lastAccess;
        });
        releaseLocked(Uuid(oldest->first), "more than " + std::to_string(limits_.maxResults) + " results");
    }
}

// Drops the entry and remembers why, so that entryLocked can tell a later reader. The map and the
// order queue hold the same ids and are trimmed together.
void ResultBuffer::releaseLocked(const Uuid& id, const std::string& reason) {
    dropLocked(id);
    if (releasedOrder_.size() >= kKeptReasons) {
        released_.erase(releasedOrder_.front());
        releasedOrder_.pop_front();
    }
    released_[id] = reason;
    releasedOrder_.push_back(id);
}

// Takes the entry out of the map, though waiters and pageText may still hold a pointer to it. Its
// rows are therefore emptied here, and such a holder must check the row count again each time it
// takes the lock. A query still running is asked to stop.
void ResultBuffer::dropLocked(const Uuid& id) {
    auto it = entries_.find(id);
    if (it == entries_.end()) return;
    EntryPtr entry = std::move(it->second);
    entries_.erase(it);
    if (entry->task) entry->task->request_stop();
    total_ -= entry->bytes;
    entry->bytes = 0;
    entry->rows = RowStore(mappings_);  // unmaps the rows now
    entry->waiters.notify_all();        // they look the id up again and fail
}

// Finds a result for a reader and marks it as just read, which postpones its eviction. A missing
// one throws, with the release reason while that is still remembered.
ResultBuffer::EntryPtr ResultBuffer::entryLocked(const Uuid& id) {
    if (auto it = entries_.find(id); it != entries_.end()) {
        it->second->lastAccess = now_();
        return it->second;
    }
    if (auto it = released_.find(id); it != released_.end())
        throw DaemonError::notFound("result released (" + it->second + "), run it again");
    throw DaemonError::notFound("no result " + id.text() + ", it may have been evicted");
}

// Sleeps until the result holds rowsNeeded rows, has settled or the time is up. Running out of
// time is no error: the caller goes on with what is there.
void ResultBuffer::waitLocked(std::unique_lock<std::mutex>& lock, const Uuid& id, std::int64_t rowsNeeded,
                              std::chrono::milliseconds wait) {
    // One call's short wait: steady time is right here, unlike the ages.
    const auto deadline = std::chrono::steady_clock::now() + wait;
    for (;;) {
        // Looked up again each round because the lock was free during the wait. The pointer keeps
        // the condition variable alive if the entry is dropped meanwhile.
        EntryPtr entry = entryLocked(id);
        if (rowsNeeded <= entry->rows.count() || entry->settled || std::chrono::steady_clock::now() >= deadline) return;
        // Woken by every event, the end, a drop, or the deadline.
        entry->waiters.wait_until(lock, deadline);
    }
}

ResultPage ResultBuffer::page(const Uuid& id, std::int64_t offset, std::int64_t limit, std::chrono::milliseconds wait) {
    const std::int64_t rows = std::clamp<std::int64_t>(limit, 0, kMaxPageRows);
    std::unique_lock lock(mutex_);
    // Waits for the first row of the page only, so a page of a running query can be short. The
    // largest offset is passed as it is because adding 1 would overflow.
    waitLocked(lock, id, offset == std::numeric_limits<std::int64_t>::max() ? offset : offset + 1, wait);
    EntryPtr entry = entryLocked(id);
    return buildPageLocked(id, *entry, offset, rows);
}

// Writes a page as JSON in three parts that join into one object: the keys up to rows, the row
// array, and the remaining keys. Rows are copied 250 at a time with the lock free in between, so a
// large page does not hold up feeders and other readers.
std::vector<std::string> ResultBuffer::pageText(const Uuid& id, std::int64_t offset, std::int64_t limit,
                                                std::chrono::milliseconds wait, const Reserve& reserve) {
    constexpr std::int64_t kRowsAtATime = 250;
    const std::int64_t rows = std::clamp<std::int64_t>(limit, 0, kMaxPageRows);
    EntryPtr entry;
    ResultPage head;
    {
        std::unique_lock lock(mutex_);
        waitLocked(lock, id, offset == std::numeric_limits<std::int64_t>::max() ? offset : offset + 1, wait);
        entry = entryLocked(id);
        // A limit of 0 fills in everything but the rows. The bufferedRows read here fixes the
        // page's end, so rows arriving later are left out.
        head = buildPageLocked(id, *entry, offset, 0);
    }
    const std::int64_t start = head.offset;
    const std::int64_t end = start + std::min(head.bufferedRows - start, rows);
    // The rows' text as stored, each cell at most as long as a page carries
    // it, with its quotes and commas: what the text will take, escapes aside.
    std::int64_t estimate = 64;
    {
        std::scoped_lock lock(mutex_);
        // The result may have been dropped since the lock was last held; bounding by the current
        // count then skips the loop.
        for (std::int64_t r = start; r < std::min(end, entry->rows.count()); ++r) {
            const RowStore::Location at = entry->rows.locate(r);
            const auto& ends = *at.segment->ends;
            // Ends are running offsets within a segment, with the null mark in one bit. A cell
            // begins where the one before it ends, the segment's first at 0.
            std::uint32_t from = at.first == 0 ? 0 : ends[at.first - 1] & ~RowStore::kNullBit;
            for (std::int64_t c = at.first; c < at.end; ++c) {
                const std::uint32_t to = ends[c] & ~RowStore::kNullBit;
                // A row with cells of 2 and 3 bytes adds 7 + 8 here and 3 below, so 18 in all.
                estimate += std::min<std::int64_t>(to - from, limits_.maxCellBytes) + 5;
                from = to;
            }
            estimate += 3;
        }
    }
    // Called with the lock free and before the text is allocated, so the caller learns the size
    // before the memory is taken.
    if (reserve) reserve(estimate);

    std::string text = "[";
    text.reserve(static_cast<std::size_t>(estimate));
    for (std::int64_t from = start; from < end; from += kRowsAtATime) {
        const std::int64_t to = std::min(end, from + kRowsAtATime);
        std::vector<QueryResult::Row> batch;
        batch.reserve(static_cast<std::size_t>(to - from));
        {
            std::scoped_lock lock(mutex_);
            // A result dropped meanwhile has lost its rows.
            if (entry->rows.count() < to) {
                entryLocked(id);  // tells why, for a released result
                throw DaemonError::notFound("no result " + id.text() + ", it may have been evicted");
            }
            for (std::int64_t r = from; r < to; ++r) batch.push_back(entry->rows.row(r));
        }
        // Clipping and escaping work on copies, outside the lock. Passing the batch's start makes
        // clipped cells carry row numbers of the whole result: index 3 in the batch from 250 is
        // row 253.
        Clipped clipped = clip(std::move(batch), from, limits_.maxCellBytes);
        for (CellRef& ref : clipped.clipped) head.clipped.push_back(ref);
        for (const QueryResult::Row& row : clipped.rows) {
            if (text.size() > 1) text += ',';
            text += '[';
            for (std::size_t c = 0; c < row.size(); ++c) {
                if (c > 0) text += ',';
                if (row[c]) appendJsonString(*row[c], text);
                else text += "null";
            }
            text += ']';
        }
    }
    text += ']';

    // The record's other keys, in their order, around the rows.
    const Json record = head;
    std::vector<std::string> parts(3);
    parts[0] = "{";
    bool afterRows = false;
    for (auto it = record.begin(); it != record.end(); ++it) {
        std::string& into = afterRows ? parts[2] : parts[0];
        // The first part starts as a lone brace, so its first key takes no comma. Each key after
        // the rows takes one, since the row array comes before it.
        if (into.size() > 1 || afterRows) into += ',';
        appendJsonString(it.key(), into);
        into += ':';
        if (it.key() == "rows") {
            afterRows = true;
            continue;
        }
        appendCompactJson(it.value(), into);
    }
    parts[2] += '}';
    parts[1] = std::move(text);
    return parts;
}

// Waits for the whole run, as no result reaches the row count asked for, and then uses the result
// up. Page, failure and timeout each drop the entry; the page is built first because dropping
// empties the rows.
ResultPage ResultBuffer::finalPage(const Uuid& id, std::int64_t limit, std::chrono::milliseconds wait) {
    std::unique_lock lock(mutex_);
    waitLocked(lock, id, std::numeric_limits<std::int64_t>::max(), wait);
    EntryPtr entry = entryLocked(id);
    if (entry->failure) {
        DaemonError failure = *entry->failure;
        dropLocked(id);
        throw failure;
    }
    if (entry->settled) {
        ResultPage page = buildPageLocked(id, *entry, 0, limit);
        dropLocked(id);
        return page;
    }
    // Time ran out before the run settled; dropping the entry also stops a query still running.
    // 57014 is PostgreSQL's code for a cancelled query.
    dropLocked(id);
    throw DaemonError::database(
        DBError{.sqlstate = "57014", .message = "the query ran past the agents' limit and was stopped"});
}

// Copies rows out with offset and limit brought into the held range. With 120 rows held, offset
// 100 and limit 50 give rows 100 to 119, and offset 500 gives an empty page whose offset reads
// 120.
ResultPage ResultBuffer::buildPageLocked(const Uuid& id, const Entry& entry, std::int64_t offset,
                                         std::int64_t limit) const {
    const std::int64_t held = entry.rows.count();
    const std::int64_t start = std::min(std::max<std::int64_t>(offset, 0), held);
    const std::int64_t end = start + std::min(held - start, std::max<std::int64_t>(limit, 0));
    std::vector<QueryResult::Row> rows;
    rows.reserve(static_cast<std::size_t>(end - start));
    for (std::int64_t r = start; r < end; ++r) rows.push_back(entry.rows.row(r));
    Clipped clipped = clip(std::move(rows), start, limits_.maxCellBytes);
    ResultPage page;
    page.resultID = id;
    page.columns = entry.columns;
    page.offset = start;
    page.rows = std::move(clipped.rows);
    page.clipped = std::move(clipped.clipped);
    page.bufferedRows = held;
    // Until the completion has run, the run shows as still going.
    page.state = entry.settled ? entry.state : ResultState{ResultState::Running{}};
    if (entry.settled) page.preview = entry.preview;
    return page;
}

// Shortens cells longer than max bytes and lists each with its position and full length, so a
// reader can fetch it whole through cell. A cell of exactly max bytes stays as it is.
ResultBuffer::Clipped ResultBuffer::clip(std::vector<QueryResult::Row> rows, std::int64_t offset, std::int64_t max) {
    Clipped out;
    const auto limit = static_cast<std::size_t>(std::max<std::int64_t>(max, 0));
    for (std::size_t i = 0; i < rows.size(); ++i) {
        auto& row = rows[i];
        for (std::size_t j = 0; j < row.size(); ++j) {
            auto& cell = row[j];
            if (!cell || cell->size() <= limit) continue;
            const auto length = static_cast<std::int64_t>(cell->size());
            cell = std::string(utf8Prefix(*cell, limit));
            out.clipped.push_back(CellRef{offset + static_cast<std::int64_t>(i), static_cast<std::int64_t>(j), length});
        }
    }
    out.rows = std::move(rows);
    return out;
}

// Answers one cell at full length. A position outside the result throws, so it cannot be mistaken
// for a null cell.
std::optional<std::string> ResultBuffer::cell(const Uuid& id, std::int64_t row, std::int64_t column) {
    std::scoped_lock lock(mutex_);
    EntryPtr entry = entryLocked(id);
    if (row >= 0 && row < entry->rows.count()) {
        const RowStore::Location at = entry->rows.locate(row);
        if (column >= 0 && column < at.cells()) return RowStore::cell(*at.segment, at.first + column);
    }
    throw DaemonError::invalid("no cell at row " + std::to_string(row) + ", column " + std::to_string(column));
}

// Stores no reason, so releasing the same id again throws. An id that a limit has already released
// passes quietly while its reason is remembered.
void ResultBuffer::release(const Uuid& id) {
    std::scoped_lock lock(mutex_);
    if (entries_.contains(id)) {
        dropLocked(id);
        return;
    }
    if (released_.contains(id)) return;
    throw DaemonError::notFound("no result " + id.text());
}

// Does not wait: a run without a recorded failure passes. A failure after some rows is left for
// the pages to show; one before any row is thrown here and its entry removed.
void ResultBuffer::throwIfFailedBeforeRows(const Uuid& id) {
    std::scoped_lock lock(mutex_);
    auto it = entries_.find(id);
    if (it == entries_.end() || !it->second->failure || it->second->rows.count() > 0) return;
    DaemonError failure = *it->second->failure;
    dropLocked(id);
    throw failure;
}

void ResultBuffer::sweep() {
    std::scoped_lock lock(mutex_);
    const TimePoint now = now_();
    // Ids are collected first because releaseLocked erases from the map this loop walks.
    std::vector<Uuid> idle;
    for (const auto& [id, entry] : entries_)
        if (!entry->task && now - entry->lastAccess >= limits_.idleLimit) idle.push_back(id);
    const std::string reason =
        "not read for " +
        std::to_string(std::chrono::duration_cast<std::chrono::seconds>(limits_.idleLimit).count() / 60) + " min";
    for (const Uuid& id : idle) releaseLocked(id, reason);
}

// Keeps one sweeper going while there are entries. It clears sweeperRunning_ under the same hold
// of the lock in which it finds the map empty, so a concurrent start either finds it still at work
// or starts a new one.
void ResultBuffer::startSweeperLocked() {
    if (sweeperRunning_) return;
    sweeperRunning_ = true;
    // A sweeper that ended has left the lock for good; replacing it joins it.
    sweeper_ = std::jthread([this](std::stop_token stop) {
        for (;;) {
            {
                std::unique_lock lock(mutex_);
                // The predicate is constantly false, so only the interval or a stop request ends
                // the wait. The lock ends with this block because sweep takes it itself.
                sweeperWake_.wait_for(lock, stop, limits_.sweepEvery, [] { return false; });
                if (stop.stop_requested()) return;
            }
            sweep();
            std::scoped_lock lock(mutex_);
            if (entries_.empty()) {
                sweeperRunning_ = false;
                return;
            }
        }
    });
}

std::int64_t ResultBuffer::total() const {
    std::scoped_lock lock(mutex_);
    return total_;
}

std::optional<std::int64_t> ResultBuffer::accountedBytes(const Uuid& id) const {
    std::scoped_lock lock(mutex_);
    auto it = entries_.find(id);
    if (it == entries_.end()) return std::nullopt;
    return it->second->bytes;
}

std::size_t ResultBuffer::resultCount() const {
    std::scoped_lock lock(mutex_);
    return entries_.size();
}

}  // namespace tolvan
