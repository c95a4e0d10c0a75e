#include "TolvanDaemon/database/DBSession.h"

#include "TolvanCore/json/Timestamp.h"
#include "TolvanDaemon/database/CancellationError.h"

namespace tolvan {

std::pair<QueryResult, QueryStats> DBSession::fetch(const std::string& sql, const Params& params,
                                                    std::chrono::milliseconds timeout, std::stop_token stop) {
    QueryEvents events =
        run(sql, params, std::nullopt, kDefaultChunkSize, timeout, QueryMode::readOnly(), std::nullopt);
    QueryResult result;
    std::optional<QueryStats> stats;
    while (auto event = events.next(stop)) {
        if (auto* columns = std::get_if<QueryEvent::Columns>(&event->value)) {
            result.columns = std::move(columns->columns);
        } else if (auto* rows = event->asRows()) {
            for (std::size_t r = 0; r < rows->rows.size(); ++r) result.rows.push_back(rows->rows.row(r));
        } else if (auto* done = std::get_if<QueryEvent::Done>(&event->value)) {
            stats = std::move(done->stats);
        }
    }
    if (!stats) throw CancellationError();
    result.ranAt = Timestamp::now();
    result.durationMs = stats->durationMs;
    return {std::move(result), std::move(*stats)};
}

QueryEvents DBSession::startRun(SerialQueue& queue, RunArgs args, RunBody body) {
    QueryRun run = makeQueryRun(weak_from_this());
    queue.async([args = std::move(args), body = std::move(body), credits = run.credits, out = run.continuation,
                 flag = run.flag]() mutable {
        std::exception_ptr error;
        try {
            body(args, *credits, out, *flag);
        } catch (...) {
            error = std::current_exception();
        }
        // The body holds the session. Dropped before the caller hears the
        // end, so a caller that then lets go of the session destroys it on
        // its own thread, and the session's work is over when it returns.
        body = nullptr;
        // Handed on only once the handler has ended, so the caller holds the
        // last reference and the error is destroyed on the caller's side.
        out.finish(std::move(error));
    });
    return std::move(run.events);
}

}  // namespace tolvan
