#include "TolvanDaemon/database/operations/DatabaseExport.h"

#include <algorithm>

#include "TolvanDaemon/base/DaemonError.h"
#include "TolvanDaemon/database/DBSession.h"
#include "TolvanDaemon/database/DatabaseService.h"
#include "TolvanDaemon/database/ExportStream.h"
#include "TolvanDaemon/database/RunTally.h"

namespace tolvan {
namespace {

// An export reads the whole result, so it gets at least ten minutes.
constexpr std::chrono::milliseconds kLeastExportLimit{600'000};

}  // namespace

ExportBytes DatabaseExport::exportResult(const std::string& id, const ExportRequest& request,
                                         std::shared_ptr<ExportCounter> counter) {
    const DBConnection saved = service_.connection(id);
    service_.serverRightsGuard(id, saved, request.sql);
    auto lease = std::make_shared<DatabaseService::LeasedSession>(service_.session(id));
    const std::shared_ptr<RunTally> tally = service_.startTally();
    if (!counter) counter = std::make_shared<ExportCounter>();
    const DatabaseService::Params params = request.params.value_or(DatabaseService::Params{});

    std::shared_ptr<DBSession> running = lease->session();
    QueryEvents events = running->run(request.sql, params, std::nullopt, DatabaseService::kBatchRows,
                                      std::max(DatabaseService::timeLimit(saved), kLeastExportLimit),
                                      QueryMode::readOnly(), std::nullopt);
    // The end of the export, heard once: the session goes back (closed when
    // the connection itself failed) and the history keeps the run. Both are
    // quick and done in place, so nothing outlives the service.
    auto finish = [service = &service_, id, sql = request.sql, params, lease, tally,
                   counter](std::exception_ptr error) {
        lease->releaseAfter(error);
        tally->setRows(counter->value());
        const ExportStream::Outcome outcome = ExportStream::outcome(error, tally->state().rows);
        HistoryEntry entry;
        entry.connection = id;
        entry.sql = sql;
        if (!params.empty()) entry.params = params;
        entry.startedAt = tally->startedAt;
        entry.durationMs = tally->elapsedMs(service->monotonicNow());
        entry.rowCount = outcome.rowCount;
        entry.error = outcome.error;
        entry.truncated = outcome.truncated;
        entry.source = HistorySource::Export;
        try {
            service->history().record(std::move(entry));
        } catch (...) {
            // The history is a convenience; an export never fails for it.
        }
    };
    return ExportStream::begin(
        std::move(events), request.format, counter, [running] { running->cancel(); }, std::move(finish));
}

}  // namespace tolvan
