#pragma once
// One open connection to a database, as every engine provides it: runs one
// statement at a time into an event stream, cancels it, runs grid writes in a
// transaction, and closes. Sessions are shared by reference (shared_ptr) and
// used by one caller at a time; cancel() and close() may come from any thread.
// Every failure of the database is a DBError.

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <utility>
#include <vector>

#include "TolvanCore/query/QueryMode.h"
#include "TolvanCore/query/QueryResult.h"
#include "TolvanCore/query/QueryStats.h"
#include "TolvanCore/write/WriteStatement.h"
#include "TolvanDaemon/database/QueryEvents.h"
#include "TolvanDaemon/database/SerialQueue.h"

namespace tolvan {

class DBSession : public std::enable_shared_from_this<DBSession> {
public:
    using Params = std::vector<std::optional<std::string>>;  // bound in marker order; none binds NULL
    using Rows = std::vector<QueryResult::Row>;

    // Rows per row batch for callers that do not choose.
    static constexpr std::int64_t kDefaultChunkSize = 500;
    // A chunk size below 1 counts as 1 on every engine.
    static std::int64_t effectiveChunkSize(std::int64_t chunkSize) { return chunkSize < 1 ? 1 : chunkSize; }
    // A time limit of 0 or less means the default on every engine.
    static constexpr std::chrono::milliseconds kDefaultTimeout{30'000};
    static std::chrono::milliseconds effectiveTimeout(std::chrono::milliseconds timeout) {
        return timeout.count() > 0 ? timeout : kDefaultTimeout;
    }

    virtual ~DBSession() = default;

    // Starts one statement and answers its events at once (see QueryEvents);
    // never throws and never waits for the server: failures arrive through the
    // stream, and a run that succeeds ends with a done event.
    // `maxRows`: the most rows delivered; the session stops the statement
    // there and reports the result as truncated (none: no cap). `clientName`:
    // announced to the server for this run only (none: the session's own).
    virtual QueryEvents run(std::string sql, Params params, std::optional<std::int64_t> maxRows, std::int64_t chunkSize,
                            std::chrono::milliseconds timeout, QueryMode mode,
                            std::optional<std::string> clientName) = 0;

    // Asks the server to stop the running statement, if any; returns without
    // waiting. Safe from any thread at any time.
    virtual void cancel() = 0;

    // Runs the statements in one transaction and answers, per statement, the
    // rows it returned. A statement with expectOne that matched other than one
    // row rolls back and throws RowCountChanged (gridRow message); any failure
    // rolls back before it is thrown. Commits when `commit` is true, else
    // rolls back (a grid-save preview). Blocking.
    virtual std::vector<Rows> write(const std::vector<WriteStatement>& statements, bool commit,
                                    std::chrono::milliseconds timeout, std::chrono::milliseconds lockTimeout) = 0;

    // Queues the closing behind any queued work and returns at once; later
    // use fails with a DBError.
    virtual void close() = 0;

    // Runs a small read-only statement to its end (no row cap, default chunk
    // size, no client name) and answers all its rows with its statistics.
    // Throws the run's error, and CancellationError when the stream ends
    // without its statistics (also when `stop` fires). Blocking.
    std::pair<QueryResult, QueryStats> fetch(const std::string& sql, const Params& params,
                                             std::chrono::milliseconds timeout, std::stop_token stop = {});

protected:
    // One run's arguments as run() received them.
    struct RunArgs {
        std::string sql;
        Params params;
        std::optional<std::int64_t> maxRows;
        std::int64_t chunkSize = kDefaultChunkSize;
        std::chrono::milliseconds timeout{0};
        QueryMode mode;
        std::optional<std::string> clientName;
    };
    using RunBody = std::function<void(const RunArgs&, Credits&, const QueryContinuation&, Flag&)>;

    // The start every engine's run() shares: makes the stream, queues the
    // body on the session's queue with the run's credits, continuation and
    // stop flag, and ends the stream with the body's outcome (an exception
    // ends it with that error).
    QueryEvents startRun(SerialQueue& queue, RunArgs args, RunBody body);
};

}  // namespace tolvan
