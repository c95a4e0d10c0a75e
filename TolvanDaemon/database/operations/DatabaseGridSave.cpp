/*
 * Checks a batch of edits, runs it on one leased session and records the outcome in the history.
 * The checks come before the session is leased, so a refused batch has no lease to give back and
 * leaves no history entry. On a connection with Preview access a save takes two calls: the first
 * runs the statements as a preview and remembers them, the second names that preview in `apply`
 * and must bring the same statements. Other writable connections save in one call.
 */
#include "TolvanDaemon/database/operations/DatabaseGridSave.h"

#include "TolvanCore/base/ErrorCodes.h"
#include "TolvanDaemon/base/DaemonError.h"
#include "TolvanDaemon/database/ConnectionStore.h"
#include "TolvanDaemon/database/DBSession.h"
#include "TolvanDaemon/database/DatabaseService.h"

namespace tolvan {
namespace {

// How long a grid save waits for rows another transaction holds.
constexpr std::chrono::seconds kLockWait{2};

}  // namespace

WriteResult DatabaseGridSave::write(const std::string& id, const WriteRequest& request) {
    const DBConnection saved = service_.connection(id);
    if (saved.access == DBAccess::ReadOnly)
        throw DaemonError::forbidden(saved.name + " is read-only: on the computer, Edit Connection → Access");
    // An empty batch ends here, before `apply` is looked at, so it uses up no preview.
    if (request.statements.empty()) return WriteResult{};

    // The whole batch is checked before anything runs, so a bad last statement stops the good ones
    // ahead of it too.
    for (const WriteStatement& statement : request.statements) {
        const std::string word = DatabaseService::firstWord(statement.sql);
        if (word != "insert" && word != "update" && word != "delete")
            throw DaemonError::invalid("a grid save takes INSERT, UPDATE and DELETE only");
        service_.serverRightsGuard(id, saved, statement.sql);
    }

    // Preview access without `apply` previews, and with `apply` it runs for good. On any other
    // access `apply` is ignored.
    const bool previewRun = saved.access == DBAccess::Preview && !request.apply;
    if (saved.access == DBAccess::Preview && request.apply) {
        const PreviewMemo::Entry kept = service_.takePreview(*request.apply, id);
        // A preview remembered by DatabaseRuns carries no statements, so it cannot apply a grid
        // save.
        if (!kept.statements || *kept.statements != request.statements)
            throw DaemonError::needs(std::string(previewGoneCode),
                                     "the changes are not the ones previewed: preview them again");
    }

    // The steady clock measures the duration, since the wall clock may be set while the batch
    // runs.
    const DatabaseService::TimePoint start = service_.monotonicNow();
    const Timestamp startedAt = service_.wallNow();
    // A failed batch makes one entry with its statements joined: A and B are kept as "A;\nB". A
    // failed preview leaves none.
    const auto recordFailure = [&](const DaemonError& error) {
        if (previewRun) return;
        std::string joined;
        for (const WriteStatement& statement : request.statements)
            joined += (joined.empty() ? "" : ";\n") + statement.sql;
        HistoryEntry entry;
        entry.connection = id;
        entry.sql = std::move(joined);
        entry.startedAt = startedAt;
        entry.durationMs = service_.millisSince(start);
        entry.error = error.apiError().message;
        entry.source = HistorySource::Query;
        service_.history().record(std::move(entry));
    };

    DatabaseService::LeasedSession lease;
    try {
        lease = service_.session(id);
    } catch (const DaemonError& error) {
        recordFailure(error);
        throw;
    } catch (...) {
        recordFailure(DaemonError::wrapping(std::current_exception()));
        throw;
    }
    std::vector<DBSession::Rows> rows;
    try {
        rows = lease->write(request.statements, !previewRun, DatabaseService::timeLimit(saved), kLockWait);
    } catch (...) {
        const auto error = std::current_exception();
        lease.releaseAfter(error);
        // The history and the caller get the same wrapped error, so their messages agree.
        const DaemonError wrapped = DaemonError::wrapping(error);
        recordFailure(wrapped);
        throw wrapped;
    }
    lease.release(false);

    WriteResult result;
    result.rows = std::move(rows);
    result.durationMs = service_.millisSince(start);
    if (previewRun) {
        result.preview =
            service_.rememberPreview(PreviewMemo::Entry{.connection = id, .statements = request.statements}, true);
        return result;
    }
    // A saved batch makes one entry per statement. Each carries the whole batch's time: three
    // statements saved in 40 ms give three entries of 40 ms.
    for (const WriteStatement& statement : request.statements) {
        HistoryEntry entry;
        entry.connection = id;
        entry.sql = statement.sql;
        if (!statement.params.empty()) entry.params = statement.params;
        entry.startedAt = startedAt;
        entry.durationMs = result.durationMs;
        entry.rowCount = 1;
        entry.source = HistorySource::Query;
        service_.history().record(std::move(entry));
    }
    return result;
}

}  // namespace tolvan
