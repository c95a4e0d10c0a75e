#pragma once
// Keeps the rows of every query the box runs, so that clients page through a
// result, or fetch one whole cell, by its id. At most 20 results, 100 MiB
// each and a memory budget (512 MiB, or TOLVAN_RESULT_BUDGET_MB) for all of
// them; rows live in memory-mapped row stores. A result lives until a client
// releases it, it is evicted for room, it goes unread for 30 minutes after it
// finished, an agent has taken it, or the box stops. The last 200 ids released
// for a reason keep answering with that reason.
//
// Thread rule: one mutex serializes every call and every event; each result
// is fed by a thread of its own that reads the query's events, and page
// readers wait on their result's condition variable without holding the lock.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "TolvanCore/io/Clock.h"
#include "TolvanCore/json/Uuid.h"
#include "TolvanCore/query/CellRef.h"
#include "TolvanCore/query/QueryEvent.h"
#include "TolvanCore/query/ResultPage.h"
#include "TolvanDaemon/base/DaemonError.h"
#include "TolvanDaemon/database/MappingSource.h"
#include "TolvanDaemon/database/QueryEvents.h"
#include "TolvanDaemon/database/RowStore.h"

namespace tolvan {

class ResultBuffer {
public:
    using TimePoint = BootClock::time_point;
    // The monotonic clock of idle times, access order and run times. It
    // counts suspends: a result left unread overnight is idle that long.
    using Now = std::function<TimePoint()>;

    struct Limits {
        std::int64_t maxBytesPerResult = 104857600;  // at most 1 GiB, whatever is asked
        std::int64_t maxResults = 20;                // a new result first evicts at this many
        std::int64_t budget = 536870912;             // cap of all results' accounted bytes
        std::chrono::seconds idleLimit{1800};        // a finished result unread this long is swept
        std::chrono::seconds sweepEvery{60};
        std::int64_t maxCellBytes = 4096;  // longest cell text a page carries

        // The defaults, with the budget from TOLVAN_RESULT_BUDGET_MB when that
        // holds a positive whole number of MiB.
        static Limits fromEnvironment();
        // The same from the variable's text (none: unset).
        static Limits withBudgetText(const char* budgetMB);
        bool operator==(const Limits&) const = default;
    };

    struct Clipped {
        std::vector<QueryResult::Row> rows;
        std::vector<CellRef> clipped;
    };

    static constexpr std::int64_t kMaxPageRows = 5000;
    static constexpr std::int64_t kMaxBytesCap = 1073741824;

    explicit ResultBuffer(Limits limits, Now now = &BootClock::now,
                          MappingSource mappings = MappingSource::anonymous());
    ~ResultBuffer();
    ResultBuffer(const ResultBuffer&) = delete;
    ResultBuffer& operator=(const ResultBuffer&) = delete;

    // Takes a query's events: evicts by count first, then feeds the events
    // into a new result on a thread of its own and, once they ended, runs
    // `completion` (outside the buffer's lock). Pages show the result as
    // running until the completion has returned, so whatever it does (give
    // the session back, record the run) is done before a reader sees the
    // end. Answers the new id.
    Uuid start(QueryEvents events, std::function<void()> completion = {});
    // The same with each event passed through `transform` (on the feeding
    // thread, before the buffer takes it) and a completion that hears how
    // the events ended: null, or the stream's error.
    using Transform = std::function<void(QueryEvent&)>;
    using Completion = std::function<void(std::exception_ptr)>;
    Uuid start(QueryEvents events, Transform transform, Completion completion);

    // Rows offset..offset+limit (limit clamped to 0...5000) with cells
    // clipped to maxCellBytes. Waits up to `wait` while the result is running
    // and holds no row at the offset yet. Throws notFound for an unknown or
    // released id.
    ResultPage page(const Uuid& id, std::int64_t offset, std::int64_t limit, std::chrono::milliseconds wait);
    // The same page as its JSON text in parts, sent one after another: byte
    // for byte the text of the record. The rows are copied out a few hundred
    // at a time and written as they come, so a large page costs its text
    // alone, not the record and a JSON value of it besides.
    // `reserve` hears what the text will take, about, before any of it is
    // built, and may refuse by throwing.
    using Reserve = std::function<void(std::int64_t bytes)>;
    std::vector<std::string> pageText(const Uuid& id, std::int64_t offset, std::int64_t limit,
                                      std::chrono::milliseconds wait, const Reserve& reserve = {});
    // An agent's answer: waits up to `wait` for the result to end, then
    // answers its first `limit` rows (no clamp) and drops it. Throws the
    // result's failure, or database 57014 when it was still running (it is
    // stopped).
    ResultPage finalPage(const Uuid& id, std::int64_t limit, std::chrono::milliseconds wait);
    // One whole cell; none for SQL NULL. Throws invalid outside the result.
    std::optional<std::string> cell(const Uuid& id, std::int64_t row, std::int64_t column);
    // A client's release. Succeeds for an id released for a reason; throws
    // notFound "no result <id>" for an unknown one.
    void release(const Uuid& id);
    // Drops a result that failed before its first row and throws its failure.
    void throwIfFailedBeforeRows(const Uuid& id);

    // One event of a result's query, in order; ignored once the result ended.
    void ingest(const Uuid& id, QueryEvent event);
    // The result's events ended, with an error or none.
    void finish(const Uuid& id, std::exception_ptr error);
    // The completion after the end has run: pages may show the end now.
    void settle(const Uuid& id);
    // One pass of the idle sweeper (the sweeper runs one every sweepEvery).
    void sweep();

    // Cells longer than `max` UTF-8 bytes cut to whole characters, each listed
    // with its row (offset + i), column and full length. No state.
    static Clipped clip(std::vector<QueryResult::Row> rows, std::int64_t offset, std::int64_t max);

    // The sum of all results' accounted bytes, and one result's share.
    std::int64_t total() const;
    std::optional<std::int64_t> accountedBytes(const Uuid& id) const;
    std::size_t resultCount() const;
    const Limits& limits() const { return limits_; }

private:
    struct Entry;
    using EntryPtr = std::shared_ptr<Entry>;

    EntryPtr entryLocked(const Uuid& id);
    // Waits until the result holds `rowsNeeded` rows, shows its end, or `wait` is over.
    void waitLocked(std::unique_lock<std::mutex>& lock, const Uuid& id, std::int64_t rowsNeeded,
                    std::chrono::milliseconds wait);
    ResultPage buildPageLocked(const Uuid& id, const Entry& entry, std::int64_t offset, std::int64_t limit) const;
    void recountLocked(Entry& entry);
    bool enforceBudgetLocked(const Uuid& protectedId);
    void enforceCountLocked();
    void releaseLocked(const Uuid& id, const std::string& reason);
    void dropLocked(const Uuid& id);
    void endWithErrorLocked(Entry& entry, DaemonError error);
    std::int64_t elapsedMsLocked(const Entry& entry) const;
    void startSweeperLocked();
    void reapFeeders();
    void feed(Uuid id, QueryEvents events, std::stop_token stop, const Transform& transform,
              const Completion& completion);

    Limits limits_;
    Now now_;
    MappingSource mappings_;

    mutable std::mutex mutex_;
    // guarded by mutex_
    std::unordered_map<Uuid, EntryPtr> entries_;
    std::int64_t total_ = 0;
    std::unordered_map<Uuid, std::string> released_;
    std::deque<Uuid> releasedOrder_;
    bool sweeperRunning_ = false;
    std::jthread sweeper_;
    std::condition_variable_any sweeperWake_;

    struct Feeder {
        std::jthread thread;
        std::shared_ptr<std::atomic<bool>> ended;
    };
    std::mutex feedersMutex_;
    // guarded by feedersMutex_
    std::vector<Feeder> feeders_;
};

}  // namespace tolvan
