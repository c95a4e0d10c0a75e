/*
 * Adds up row batches and keeps the final statistics under one mutex, and turns that state into
 * JSON and back through a single field list, so both directions use the same keys.
 */
#include "TolvanDaemon/database/RunTally.h"

#include "TolvanCore/json/RecordCoding.h"

namespace tolvan {
namespace {

constexpr auto kRunTallyFields = [](auto& v, auto& field) {
    field("rows", v.rows);
    field("stats", v.stats);
};

}  // namespace

void RunTally::count(const QueryEvent& event) {
    if (auto* rows = event.asRows()) {
        std::scoped_lock lock(mutex_);
        state_.rows += static_cast<std::int64_t>(rows->rows.size());
    } else if (auto* done = event.asDone()) {
        std::scoped_lock lock(mutex_);
        state_.stats = done->stats;
    }
}

void RunTally::setRows(std::int64_t rows) {
    std::scoped_lock lock(mutex_);
    // Replaces the sum instead of adding to it, so batches counted before are forgotten.
    state_.rows = rows;
}

RunTally::State RunTally::state() const {
    std::scoped_lock lock(mutex_);
    return state_;
}

std::int64_t RunTally::elapsedMs(BootClock::time_point now) const {
    // The cast drops fractions: 1999.9 ms counts as 1999.
    return std::chrono::duration_cast<std::chrono::milliseconds>(now - start).count();
}

void to_json(nlohmann::json& j, const RunTally::State& v) { encodeRecord(j, v, kRunTallyFields); }
void from_json(const nlohmann::json& j, RunTally::State& v) { decodeRecord(j, v, kRunTallyFields, "RunTally.State"); }

}  // namespace tolvan
