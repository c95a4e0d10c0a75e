#pragma once
// The Git loads of one window, one at a time per key ("refs:<repo>",
// "status:<checkout>"): an ask while a load runs under the same key waits
// for it and gets its outcome, failure included, instead of asking the box
// again; a forced ask then loads once more, so it always sees a load that
// began after it asked. A finished load counts as fresh for the given age
// only. Outlives nothing: loads still running when it goes end without
// recording. GUI thread only.

#include <expected>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <QCoroTask>
#include <QObject>

#include "TolvanCore/base/APIError.h"
#include "TolvanUI/models/runtime/Clock.h"
#include "TolvanUI/models/runtime/TaskHandle.h"

namespace tolvan::ui {

class GitLoads : public QObject {
    Q_OBJECT
public:
    using Result = std::expected<void, APIError>;
    using Work = std::function<QCoro::Task<Result>()>;

    explicit GitLoads(Clock& clock, QObject* parent = nullptr);
    ~GitLoads();
    GitLoads(const GitLoads&) = delete;
    GitLoads& operator=(const GitLoads&) = delete;

    // Waits for a load running under `key` (and, when forced, loads again
    // after it), else runs `work` unless `force` is false and the last load
    // under `key` finished less than `maxAge` ago (a zero age is never fresh).
    QCoro::Task<Result> load(std::string key, bool force, Clock::Duration maxAge, Work work);
    bool isLoading(const std::string& key) const;
    // The keys starting with `prefix` whose load is running.
    std::vector<std::string> loadingKeys(std::string_view prefix) const;
    // Records a load of `key` as finished now: a status a Git step answered
    // counts as a fresh status load.
    void markDone(const std::string& key);
    // When the last load of `key` finished; none before the first.
    std::optional<Clock::Instant> doneAt(const std::string& key) const;
    // Cancels every running load; waiters get "cancelled" when the work gives up.
    void cancelAll();

private:
    struct State {
        explicit State(Clock& c) : clock(c) {}
        Clock& clock;
        std::map<std::string, TaskHandle<Result>> running;
        std::map<std::string, Clock::Instant> finished;
    };

    Clock& clock_;
    std::shared_ptr<State> state_;
};

}  // namespace tolvan::ui
