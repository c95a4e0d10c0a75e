/*
 * Runs one statement on a leased session and answers with rows, in one of two ways. query and
 * agentQuery share runIntoBuffer, which hands the event stream to the service's result buffer with
 * two callbacks: one adjusts each event as it passes, the other gives the session back and records
 * the run at its end. tail reads the stream itself on the calling thread and keeps only the newest
 * rows. Both ways look up foreign keys and check server rights before they lease a session.
 */
#include "TolvanDaemon/database/operations/DatabaseRuns.h"

#include <algorithm>
#include <deque>
#include <utility>

#include "TolvanCore/db/DBClientName.h"
#include "TolvanCore/sql/CommandTag.h"
#include "TolvanCore/sql/SQLPreview.h"
#include "TolvanDaemon/base/DaemonError.h"
#include "TolvanDaemon/database/CancellationError.h"
#include "TolvanDaemon/database/ConnectionStore.h"
#include "TolvanDaemon/database/DBSession.h"
#include "TolvanDaemon/database/DatabaseService.h"
#include "TolvanDaemon/database/RunTally.h"

namespace tolvan {
namespace {

constexpr std::int64_t kPreviewRows = 50;
constexpr std::int64_t kAgentRows = 500;
constexpr std::chrono::seconds kAgentTimeLimit{30};
// Added to the statement's own limit when waiting for the final page: a run allowed 30 seconds is
// waited for 35.
constexpr std::chrono::seconds kAgentGrace{5};
constexpr std::int64_t kTailRows = 500;
// A tail holds at most this many bytes of cell text; older rows give way.
constexpr std::int64_t kTailMaxBytes = 64 << 20;

// Counts cell text only. A null cell adds nothing, and neither does the memory around the cells.
std::int64_t rowBytes(const QueryResult::Row& row) {
    std::int64_t bytes = 0;
    for (const auto& cell : row) bytes += cell ? static_cast<std::int64_t>(cell->size()) : 0;
    return bytes;
}

// On a connection that previews writes first every run is a preview, a plain
// SELECT too. One that wrote nothing and answered a reading command was a
// read that ran, and the history keeps it as it keeps any read; a write's
// preview ran nothing for good, and only its apply is recorded.
bool previewOnlyRead(const std::optional<QueryStats>& stats) {
    // An unknown `wrote` does not equal false, so a run that cannot tell whether it wrote counts
    // as a write, as does one without stats.
    return stats && stats->wrote == false && CommandTag::readsOnly(stats->commandTag);
}

// The schema that names the foreign keys of a result's columns; a run goes
// on without one, and its columns then carry no references.
std::optional<DBSchema> referencesSchema(DatabaseService& service, const std::string& id) {
    try {
        return service.schema(id, false).schema;
    } catch (...) {
        return std::nullopt;
    }
}

}  // namespace

ResultPage DatabaseRuns::query(const std::string& connection, const QueryRequest& request) {
    return runIntoBuffer(connection, service_.store().connection(connection), request, false);
}

ResultPage DatabaseRuns::runIntoBuffer(const std::string& id, const DBConnection& connection,
                                       const QueryRequest& request, bool agent) {
    const std::optional<DBSchema> schema = referencesSchema(service_, id);
    // The check settles whether this run is a preview and in which mode it executes. It comes
    // before the lease and the tally, so a statement refused here leaves no session to return and
    // no history entry.
    const DatabaseService::WriteCheck check = service_.checkWrite(id, connection, request);
    service_.serverRightsGuard(id, connection, request.sql);

    std::int64_t rowLimit = request.maxRows.value_or(connection.maxRows);
    std::string statement = request.sql;
    // Where the dialect can return changed rows, the preview runs a rewritten statement that shows
    // them, at most 50: a row limit of 1000 drops to 50, one of 10 stays. The memo and the history
    // still keep the request's own SQL, because that is what was asked for.
    if (check.preview && SQLDialect{connection.kind.dialect()}.supportsReturning()) {
        if (auto returning = SQLPreview::returningClause(request.sql)) {
            statement = std::move(*returning);
            rowLimit = std::min(rowLimit, kPreviewRows);
        }
    }
    std::chrono::milliseconds limit = DatabaseService::timeLimit(connection);
    // The shorter limit wins: a connection's 10 seconds stay 10, its 60 become 30.
    if (agent) limit = std::min<std::chrono::milliseconds>(limit, kAgentTimeLimit);

    // Shared, because the completion callback needs the session after this function has returned.
    auto lease = std::make_shared<DatabaseService::LeasedSession>(service_.session(id));
    std::shared_ptr<RunTally> tally = service_.startTally();
    const DatabaseService::Params params = request.params.value_or(DatabaseService::Params{});
    QueryEvents events = (*lease)->run(statement, params, rowLimit, DatabaseService::kBatchRows, limit, check.mode,
                                       agent ? std::optional<std::string>(DBClientName::agent()) : std::nullopt);

    const bool preview = check.preview;
    // Captures by value, since a long run goes on after the caller has its first page. The event
    // is counted before it is changed, so the tally sees the stats as the session sent them.
    auto transform = [service = &service_, tally, schema, preview, id, request](QueryEvent& event) {
        tally->count(event);
        if (auto* columns = std::get_if<QueryEvent::Columns>(&event.value)) {
            if (schema) columns->columns = schema->withReferences(std::move(columns->columns));
        } else if (auto* done = std::get_if<QueryEvent::Done>(&event.value); done && preview) {
            // The preview is remembered only on Done, so a run that broke off cannot be applied
            // later. If the stats do not say whether it wrote, it is remembered as a write.
            PreviewMemo::Entry entry;
            entry.connection = id;
            entry.sql = request.sql;
            entry.params = request.params.value_or(DatabaseService::Params{});
            entry.rows = CommandTag::rows(done->stats.commandTag);
            done->stats.preview = service->rememberPreview(std::move(entry), done->stats.wrote.value_or(true));
        }
    };
    // The session goes back first, whatever the history does. No entry is made for an agent's run,
    // nor for a preview that failed or may have written.
    auto completion = [service = &service_, lease, tally, preview, agent, id, request](std::exception_ptr error) {
        lease->releaseAfter(error);
        if (agent || (preview && (error || !previewOnlyRead(tally->state().stats)))) return;
        service->recordRun(id, request.sql, request.params, *tally, error, HistorySource::Query);
    };
    const Uuid result = service_.results().start(std::move(events), std::move(transform), std::move(completion));
    // The agent path waits for its page in agentQuery, so only the id matters here.
    if (agent) return ResultPage{.resultID = result};

    ResultPage first = service_.page(result, 0, request.limit.value_or(DatabaseService::kDefaultPageRows));
    // Asked after the page, which does the waiting: a statement that failed before its first row
    // then throws instead of answering an empty page.
    service_.results().throwIfFailedBeforeRows(result);
    return first;
}

ResultPage DatabaseRuns::agentQuery(const std::string& id, const QueryRequest& request) {
    const DBConnection connection = service_.store().connection(id);
    if (!connection.allowsAgentQueries()) {
        throw DaemonError::forbidden("agents may not query " + connection.name +
                                     ": turn it on in the connection's settings on the computer");
    }
    // No maxRows gives 500, 0 or less gives 1, and 10000 is cut to 500.
    const std::int64_t kept = std::clamp<std::int64_t>(request.maxRows.value_or(kAgentRows), 1, kAgentRows);
    // Only the SQL, the parameters and the bounds are copied. Anything else the agent's request
    // holds stays at its default and does not reach the write check.
    QueryRequest bounded;
    bounded.sql = request.sql;
    bounded.params = request.params;
    bounded.maxRows = kept;
    bounded.limit = kept;
    // A limit can only make the answer smaller: with 500 kept, a limit of 20 answers 20, -3
    // answers 0, and 900 leaves it at 500.
    std::int64_t answered = kept;
    if (request.limit && std::max<std::int64_t>(*request.limit, 0) <= kept) {
        answered = std::max<std::int64_t>(*request.limit, 0);
    }
    // The same limit runIntoBuffer gives the statement. The two must stay in step, or the wait
    // below could end before the run does.
    std::chrono::milliseconds limit = DatabaseService::timeLimit(connection);
    limit = std::min<std::chrono::milliseconds>(limit, kAgentTimeLimit);
    const Uuid result = runIntoBuffer(id, connection, bounded, true).resultID;
    return service_.results().finalPage(result, answered, limit + kAgentGrace);
}

TailPage DatabaseRuns::tail(const std::string& id, const QueryRequest& request) {
    const DBConnection connection = service_.store().connection(id);
    const std::int64_t keep =
        request.limit ? std::clamp<std::int64_t>(*request.limit, 1, DatabaseService::kMaxPageRows) : kTailRows;
    service_.serverRightsGuard(id, connection, request.sql);
    // The last rows carry the same foreign keys as the first rows of a run.
    const std::optional<DBSchema> schema = referencesSchema(service_, id);
    // Started before the session is leased, so a failure to get one can be recorded as a run as
    // well.
    std::shared_ptr<RunTally> tally = service_.startTally();

    DatabaseService::LeasedSession lease;
    try {
        lease = service_.session(id);
    } catch (...) {
        service_.recordRun(id, request.sql, request.params, *tally, std::current_exception(), HistorySource::Tail);
        throw;
    }

    TailPage page;
    // The ring: the newest rows, each with its bytes. Cells stay whole: no
    // buffer is left behind to fetch a cut cell's whole value from, so a cut
    // would show and copy as if it were the value. The byte bound below keeps
    // the ring's memory bounded instead.
    struct Held {
        QueryResult::Row row;
        std::int64_t bytes = 0;
    };
    std::deque<Held> ring;
    std::int64_t ringBytes = 0;
    // Counts the rows read, including those that have left the ring. The position of the first
    // kept row is worked out from it.
    std::int64_t counted = 0;
    bool finished = false;
    std::exception_ptr failure;
    try {
        // No row limit is passed, because the last rows are known only once the whole result has
        // been read.
        QueryEvents events = lease->run(request.sql, request.params.value_or(DatabaseService::Params{}), std::nullopt,
                                        DatabaseService::kBatchRows, DatabaseService::timeLimit(connection),
                                        QueryMode::readOnly(), std::nullopt);
        while (auto event = events.next()) {
            tally->count(*event);
            if (auto* columns = event->asColumns()) {
                page.columns = schema ? schema->withReferences(columns->columns) : columns->columns;
            } else if (auto* rows = event->asRows()) {
                for (std::size_t r = 0; r < rows->rows.size(); ++r) {
                    Held held{rows->rows.row(r), 0};
                    held.bytes = rowBytes(held.row);
                    ++counted;
                    ringBytes += held.bytes;
                    ring.push_back(std::move(held));
                    // Drops the oldest rows until both bounds hold. The newest row stays even when
                    // it alone is larger than the byte bound, so a result with rows never gives an
                    // empty tail.
                    while (static_cast<std::int64_t>(ring.size()) > keep ||
                           (ringBytes > kTailMaxBytes && ring.size() > 1)) {
                        ringBytes -= ring.front().bytes;
                        ring.pop_front();
                    }
                }
            } else if (event->asDone()) {
                finished = true;
            }
        }
        // A stream that ends without Done was cut short, and its rows must not pass for the end of
        // the result.
        if (!finished) throw CancellationError();
    } catch (...) {
        failure = std::current_exception();
    }

    if (failure) {
        // A cancellation hands the session back as unbroken; for other errors breaksSession
        // decides. The cancellation is also rethrown unwrapped, so a caller can still tell it from
        // a failure.
        bool cancelled = false;
        try {
            std::rethrow_exception(failure);
        } catch (const CancellationError&) {
            cancelled = true;
        } catch (...) {}
        lease.release(cancelled ? false : DatabaseService::breaksSession(failure));
        service_.recordRun(id, request.sql, request.params, *tally, failure, HistorySource::Tail);
        if (cancelled) std::rethrow_exception(failure);
        throw DaemonError::wrapping(failure);
    }
    lease.release(false);
    service_.recordRun(id, request.sql, request.params, *tally, nullptr, HistorySource::Tail);

    page.totalRows = counted;
    // Counted from zero: 1200 rows with 500 kept give 700, and a result that fits the ring gives
    // 0.
    page.firstRow = counted - static_cast<std::int64_t>(ring.size());
    page.rows.reserve(ring.size());
    for (Held& held : ring) page.rows.push_back(std::move(held.row));
    page.durationMs = tally->elapsedMs(service_.monotonicNow());
    return page;
}

}  // namespace tolvan
