#pragma once
// The fetch bookkeeping of one paged grid: pages in flight, failed pages and
// their automatic retries, and the rows last reported visible, for the data
// of one identity. The card model owns it; it is not observed, so the grid may
// write it on every scroll. GUI thread only.

#include <chrono>
#include <cstdint>
#include <map>
#include <set>

#include "TolvanCore/query/GridRows.h"
#include "TolvanUI/models/runtime/Clock.h"

namespace tolvan::ui {

struct GridPaging {
    static constexpr int kMaxRetries = 3;

    std::set<std::int64_t> inFlight;                // start rows of pages being fetched
    std::map<std::int64_t, Clock::Instant> failed;  // start row to when its last fetch failed
    std::int64_t identity = -1;                     // the grid data this belongs to
    GridRows::Range visible;                        // clamped to the grid
    Clock::Duration retryAfter = std::chrono::seconds(5);
    std::map<std::int64_t, int> retries;  // automatic retries made per start row
};

}  // namespace tolvan::ui
