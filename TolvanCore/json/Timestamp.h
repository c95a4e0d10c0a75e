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

void to_json(nlohmann::json& j, const Timestamp& v);
void from_json(const nlohmann::json& j, Timestamp& v);

}  // namespace tolvan
