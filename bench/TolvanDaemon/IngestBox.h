#pragma once
// One box side of an ingest benchmark: a statement run through a session
// into a fresh result buffer at the box's default limits, timed from the
// run until the result ended, the way the database service takes a query.

#include <chrono>
#include <cstdint>
#include <functional>
#include <future>
#include <limits>
#include <memory>
#include <string>

#include "TolvanDaemon/database/DBSession.h"
#include "TolvanDaemon/database/ResultBuffer.h"
#include "bench/support/IngestRounds.h"

namespace tolvan::bench {

struct BoxIngest {
    double ms = 0;
    std::int64_t rows = 0;
    bool complete = false;  // ended by its statistics, not by a limit or a failure
    std::optional<std::string> lastFirstCell;
};

inline BoxIngest ingestIntoBuffer(DBSession& session, const std::string& sql) {
    ResultBuffer buffer(ResultBuffer::Limits::fromEnvironment());
    auto ended = std::make_shared<std::promise<void>>();
    auto done = ended->get_future();
    const auto started = std::chrono::steady_clock::now();
    const Uuid id = buffer.start(session.run(sql, {}, std::nullopt, DBSession::kDefaultChunkSize,
                                             std::chrono::seconds(600), QueryMode::readOnly(), std::nullopt),
                                 [ended] { ended->set_value(); });
    done.wait();
    // Pages show the end once the completion has returned: the time runs
    // until a reader sees it.
    buffer.page(id, std::numeric_limits<std::int64_t>::max(), 0, std::chrono::seconds(60));
    BoxIngest out;
    out.ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
    const ResultPage head = buffer.page(id, 0, 0, std::chrono::milliseconds(0));
    out.rows = head.bufferedRows;
    out.complete = head.state.complete() && !head.state.complete()->truncated;
    if (out.rows > 0) {
        const ResultPage last = buffer.page(id, out.rows - 1, 1, std::chrono::milliseconds(0));
        if (!last.rows.empty() && !last.rows.front().empty()) out.lastFirstCell = last.rows.front()[0];
    }
    return out;
}

// One figure: rounds of `query` into the buffer against `peer` (and the
// server's `floor`, when given), whole while every box run buffered all
// `rows` rows, the last one numbered `rows`.
inline IngestFigure measureIngest(DBSession& session, const std::string& query, std::int64_t rows,
                                  const std::function<double()>& peer, const std::function<double()>& floor = {}) {
    IngestFigure figure;
    figure.rounds = alternateRounds(
        ingestRoundCount(),
        [&] {
            const BoxIngest run = ingestIntoBuffer(session, query);
            if (!run.complete || run.rows != rows || run.lastFirstCell != std::to_string(rows)) figure.whole = false;
            return run.ms;
        },
        peer, floor);
    return figure;
}

}  // namespace tolvan::bench
