#pragma once
// What the database service last learned of each connection's server rights,
// so the rights are read from the server at most every 30 s per connection.
// A plain value with no lock: its owner keeps it behind a mutex.

#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "TolvanCore/io/Clock.h"

namespace tolvan {

struct ServerAccessMemo {
    // Counts suspends: rights read before a night in suspend are stale after it.
    using TimePoint = BootClock::time_point;

    static constexpr std::chrono::seconds kFreshFor{30};

    struct Known {
        std::vector<std::string> rights;  // possibly empty: the login holds none
        TimePoint at;                     // monotonic instant of the read
        bool operator==(const Known&) const = default;
    };

    std::map<std::string, Known> known;

    // The rights read less than 30 s before `now`; none otherwise (a stale
    // entry stays until the next store replaces it).
    std::optional<std::vector<std::string>> fresh(const std::string& connection, TimePoint now) const;
    void store(const std::string& connection, std::vector<std::string> rights, TimePoint now);
    void drop(const std::string& connection);

    bool operator==(const ServerAccessMemo&) const = default;
};

}  // namespace tolvan
