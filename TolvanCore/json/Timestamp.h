#pragma once
// A point in time with millisecond precision, the unit of every date the box
// stores or sends. Plain value; safe to copy between threads.

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace tolvan {

struct Timestamp {
    std::int64_t millisSinceEpoch = 0;

    static Timestamp fromMillis(std::int64_t millis) { return Timestamp{millis}; }
    static Timestamp now();  // the system clock; services take a Clock instead

    auto operator<=>(const Timestamp&) const = default;
};

// "2025-03-04T05:06:07.089Z": UTC, always three fractional digits and "Z".
std::string formatTimestamp(Timestamp t);

// Reads the protocol date form. One to nine fractional digits are accepted
// (extra precision is truncated to milliseconds); no fraction and numeric
// zone offsets are refused, since no writer of ours produces them.
std::optional<Timestamp> parseTimestamp(std::string_view text);

// Reads an ISO 8601 date and time as git writes it in its strict form
// ("2025-03-04T05:06:07+01:00"): seconds required, an optional fraction, and
// "Z" or a numeric offset (+hh:mm or +hhmm). The moment is taken in UTC.
std::optional<Timestamp> parseIsoDateTime(std::string_view text);

void to_json(nlohmann::json& j, const Timestamp& v);
void from_json(const nlohmann::json& j, Timestamp& v);

}  // namespace tolvan
