#pragma once
// A DBSession whose runs produce events from a test's script on a thread of
// their own, the way a real session's serial queue does, through the shared
// stream, credits and emitter. Counts cancel() calls in a counter that
// outlives the session.

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "TolvanDaemon/database/DBSession.h"

namespace tolvan::testing {

class ScriptedSession : public DBSession {
public:
    // The work of one run: emits through emitQueryEvent and returns, or
    // throws to fail the stream.
    using Work = std::function<void(Credits&, const QueryContinuation&, Flag&)>;

    explicit ScriptedSession(Work work, std::shared_ptr<std::atomic<int>> cancels = std::make_shared<std::atomic<int>>(0))
        : work_(std::move(work)), cancels_(std::move(cancels)) {}
    ~ScriptedSession() override { joinAll(); }

    // Emits the events in order, then ends normally or with `error`.
    static Work emitting(std::vector<QueryEvent> events, std::exception_ptr error = nullptr) {
        return [events = std::move(events), error](Credits& credits, const QueryContinuation& out, Flag&) {
            for (const QueryEvent& event : events) emitQueryEvent(event, credits, out);
            if (error) std::rethrow_exception(error);
        };
    }

    QueryEvents run(std::string sql, Params params, std::optional<std::int64_t> maxRows, std::int64_t chunkSize,
                    std::chrono::milliseconds, QueryMode mode, std::optional<std::string>) override {
        lastSql = std::move(sql);
        lastParams = std::move(params);
        lastMaxRows = maxRows;
        lastChunkSize = chunkSize;
        lastMode = mode;
        QueryRun run = makeQueryRun(weak_from_this());
        std::scoped_lock lock(mutex_);
        workers_.emplace_back([work = work_, credits = run.credits, out = run.continuation, flag = run.flag] {
            try {
                work(*credits, out, *flag);
                out.finish();
            } catch (...) {
                out.finish(std::current_exception());
            }
        });
        return std::move(run.events);
    }
    void cancel() override { ++*cancels_; }
    std::vector<Rows> write(const std::vector<WriteStatement>&, bool, std::chrono::milliseconds,
                            std::chrono::milliseconds) override {
        return {};
    }
    void close() override {}

    void joinAll() {
        std::vector<std::thread> workers;
        {
            std::scoped_lock lock(mutex_);
            workers.swap(workers_);
        }
        for (auto& t : workers) t.join();
    }
    int cancels() const { return cancels_->load(); }

    std::string lastSql;
    Params lastParams;
    std::optional<std::int64_t> lastMaxRows;
    std::int64_t lastChunkSize = 0;
    QueryMode lastMode;

private:
    Work work_;
    std::shared_ptr<std::atomic<int>> cancels_;
    std::mutex mutex_;
    std::vector<std::thread> workers_;
};

// A batch of `count` one-column rows numbered from `first`.
inline QueryEvent rowBatch(int first, int count) {
    std::vector<QueryResult::Row> rows;
    for (int i = 0; i < count; ++i) rows.push_back({std::to_string(first + i)});
    return QueryEvent::rows(std::move(rows));
}

}  // namespace tolvan::testing
