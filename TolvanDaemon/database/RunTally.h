#pragma once
// What one statement run delivered, so that its history entry can be written
// when the run ends, whether it ended with its statistics, with an error or
// cut off. Shared (shared_ptr) by the run's event transform or export stream
// and its completion, which may run on different threads: the state is read
// and changed only under the tally's mutex.

#include <chrono>
#include <cstdint>
#include <mutex>
#include <optional>

#include <nlohmann/json_fwd.hpp>

#include "TolvanCore/io/Clock.h"
#include "TolvanCore/json/Timestamp.h"
#include "TolvanCore/query/QueryEvent.h"
#include "TolvanCore/query/QueryStats.h"

namespace tolvan {

class RunTally {
public:
    struct State {
        std::int64_t rows = 0;            // sizes of all row batches seen
        std::optional<QueryStats> stats;  // the done event's; absent when the run ended without one
        bool operator==(const State&) const = default;
    };

    RunTally(BootClock::time_point start, Timestamp startedAt) : start(start), startedAt(startedAt) {}
    RunTally(const RunTally&) = delete;
    RunTally& operator=(const RunTally&) = delete;

    // The event transform: a row batch adds its size, a done event keeps its
    // statistics; column lists change nothing.
    void count(const QueryEvent& event);
    // An export's row count, stored once when it ends.
    void setRows(std::int64_t rows);
    State state() const;

    // Whole milliseconds since `start`, for a run that ended without statistics.
    std::int64_t elapsedMs(BootClock::time_point now = BootClock::now()) const;

    const BootClock::time_point start;  // monotonic, counting suspends: a run's time as the user waited it
    const Timestamp startedAt;          // wall clock

private:
    mutable std::mutex mutex_;
    // guarded by mutex_
    State state_;
};

void to_json(nlohmann::json& j, const RunTally::State& v);
void from_json(const nlohmann::json& j, RunTally::State& v);

}  // namespace tolvan
