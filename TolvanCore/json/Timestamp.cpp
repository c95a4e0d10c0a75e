/*
 * Turns counts of milliseconds since 1970-01-01 UTC into date text and back. Writing floors the
 * count to a day number plus a time of day, then splits the day into year, month and day. Both
 * parsers go the other way: digits and separators at fixed positions first, then the ranges, and
 * the day arithmetic last, since it expects a real date. The JSON functions use the strict form,
 * so an offset that parseIsoDateTime accepts is refused there. No state is kept between calls.
 */
#include "TolvanCore/json/Timestamp.h"

#include <chrono>
#include <cstdio>

#include "TolvanCore/json/RecordCoding.h"

namespace tolvan {
namespace {

// Howard Hinnant's civil-date conversions: exact for every proleptic Gregorian date.
constexpr std::int64_t daysFromCivil(std::int64_t y, unsigned m, unsigned d) {
    // January and February count to the year before, so a leap day falls at the end of the shifted
    // year. 2025-03-04 keeps 2025 and gives era 5, yoe 25, doy 3, doe 9134 and day 20151.
    y -= m <= 2;
    // Division truncates toward zero, so negative years are moved down first: year -1 belongs to
    // era -1 with yoe 399.
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

struct Civil {
    std::int64_t year;
    unsigned month, day;
};

constexpr Civil civilFromDays(std::int64_t z) {
    z += 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    // The corrections take out leap days before dividing. On the era's last day, 146096, they
    // leave 145999 and so year 399; plain division by 365 would give 400.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t y = static_cast<std::int64_t>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    // Months count from March here: 0 is March, 11 is February.
    const unsigned mp = (5 * doy + 2) / 153;
    const unsigned d = doy - (153 * mp + 2) / 5 + 1;
    const unsigned m = mp < 10 ? mp + 3 : mp - 9;
    return {y + (m <= 2), m, d};
}

constexpr bool isLeap(std::int64_t y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

// The month must already be within 1 to 12, as it indexes the table.
constexpr unsigned daysInMonth(std::int64_t y, unsigned m) {
    constexpr unsigned kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && isLeap(y) ? 29 : kDays[m - 1];
}

// Leaves `out` untouched on failure, including when the text ends too soon.
bool readDigits(std::string_view text, std::size_t at, std::size_t count, unsigned& out) {
    if (at + count > text.size()) return false;
    unsigned value = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const char c = text[at + i];
        if (c < '0' || c > '9') return false;
        value = value * 10 + static_cast<unsigned>(c - '0');
    }
    out = value;
    return true;
}

constexpr std::int64_t floorDiv(std::int64_t a, std::int64_t b) {
    // Rounds down, so -1 ms lies in day -1 at 23:59:59.999 instead of giving a negative time of
    // day.
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)));
}

}  // namespace

Timestamp Timestamp::now() {
    using namespace std::chrono;
    return Timestamp{duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count()};
}

std::string formatTimestamp(Timestamp t) {
    const std::int64_t days = floorDiv(t.millisSinceEpoch, 86'400'000);
    const std::int64_t msOfDay = t.millisSinceEpoch - days * 86'400'000;
    const Civil c = civilFromDays(days);
    const auto hours = msOfDay / 3'600'000;
    const auto minutes = msOfDay / 60'000 % 60;
    const auto seconds = msOfDay / 1000 % 60;
    const auto millis = msOfDay % 1000;
    char buffer[80];  // room for any 64-bit year, though writers stay within 0000-9999
    std::snprintf(buffer, sizeof buffer, "%04lld-%02u-%02uT%02lld:%02lld:%02lld.%03lldZ",
                  static_cast<long long>(c.year), c.month, c.day, static_cast<long long>(hours),
                  static_cast<long long>(minutes), static_cast<long long>(seconds), static_cast<long long>(millis));
    return buffer;
}

std::optional<Timestamp> parseTimestamp(std::string_view text) {
    unsigned year, month, day, hour, minute, second;
    // The length test comes before the first direct index; it covers positions up to 19.
    if (!readDigits(text, 0, 4, year) || text.size() < 20 || text[4] != '-' || !readDigits(text, 5, 2, month) ||
        text[7] != '-' || !readDigits(text, 8, 2, day) || text[10] != 'T' || !readDigits(text, 11, 2, hour) ||
        text[13] != ':' || !readDigits(text, 14, 2, minute) || text[16] != ':' || !readDigits(text, 17, 2, second) ||
        text[19] != '.')
        return std::nullopt;
    std::size_t at = 20;
    unsigned millis = 0;
    std::size_t digits = 0;
    while (at < text.size() && text[at] >= '0' && text[at] <= '9') {
        if (digits < 3) millis = millis * 10 + static_cast<unsigned>(text[at] - '0');
        ++digits;
        ++at;
    }
    if (digits == 0 || digits > 9 || at + 1 != text.size() || text[at] != 'Z') return std::nullopt;
    // Scales short fractions: ".5" becomes 500, while ".1239" was already cut to 123.
    for (std::size_t i = digits; i < 3; ++i) millis *= 10;
    // The month test must precede daysInMonth. A leap second, written as 60, is refused.
    if (month < 1 || month > 12 || day < 1 || day > daysInMonth(year, month) || hour > 23 || minute > 59 || second > 59)
        return std::nullopt;
    const std::int64_t days = daysFromCivil(year, month, day);
    return Timestamp{((days * 24 + hour) * 60 + minute) * 60'000 + second * 1000 + millis};
}

std::optional<Timestamp> parseIsoDateTime(std::string_view text) {
    unsigned year, month, day, hour, minute, second;
    if (!readDigits(text, 0, 4, year) || text.size() < 20 || text[4] != '-' || !readDigits(text, 5, 2, month) ||
        text[7] != '-' || !readDigits(text, 8, 2, day) || text[10] != 'T' || !readDigits(text, 11, 2, hour) ||
        text[13] != ':' || !readDigits(text, 14, 2, minute) || text[16] != ':' || !readDigits(text, 17, 2, second))
        return std::nullopt;
    std::size_t at = 19;
    unsigned millis = 0;
    if (text[at] == '.') {
        std::size_t digits = 0;
        ++at;
        while (at < text.size() && text[at] >= '0' && text[at] <= '9') {
            if (digits < 3) millis = millis * 10 + static_cast<unsigned>(text[at] - '0');
            ++digits;
            ++at;
        }
        if (digits == 0 || digits > 9) return std::nullopt;
        for (std::size_t i = digits; i < 3; ++i) millis *= 10;
    }
    std::int64_t offsetMinutes = 0;
    // Empty when the text ends after the fraction; the length tests below then refuse it.
    const std::string_view zone = text.substr(at);
    if (zone != "Z") {
        unsigned zoneHours, zoneMinutes;
        const bool colon = zone.size() == 6 && zone[3] == ':';
        if ((zone.size() != 5 && !colon) || (zone[0] != '+' && zone[0] != '-') || !readDigits(zone, 1, 2, zoneHours) ||
            !readDigits(zone, colon ? 4 : 3, 2, zoneMinutes) || zoneHours > 23 || zoneMinutes > 59)
            return std::nullopt;
        // The cast keeps the product signed; an unsigned one would wrap for zones west of UTC.
        offsetMinutes = (zone[0] == '-' ? -1 : 1) * static_cast<std::int64_t>(zoneHours * 60 + zoneMinutes);
    }
    if (month < 1 || month > 12 || day < 1 || day > daysInMonth(year, month) || hour > 23 || minute > 59 || second > 59)
        return std::nullopt;
    const std::int64_t days = daysFromCivil(year, month, day);
    const std::int64_t local = ((days * 24 + hour) * 60 + minute) * 60'000 + second * 1000 + millis;
    // Local time runs ahead of UTC by the offset, so 05:06:07+01:00 becomes 04:06:07.
    return Timestamp{local - offsetMinutes * 60'000};
}

void to_json(nlohmann::json& j, const Timestamp& v) { j = formatTimestamp(v); }

// Failures are DecodeErrors, which the record reader catches to add the key path; `v` is then
// unchanged.
void from_json(const nlohmann::json& j, Timestamp& v) {
    if (!j.is_string()) throw DecodeError("expected a date text");
    const auto parsed = parseTimestamp(j.get_ref<const std::string&>());
    if (!parsed)
        throw DecodeError("not a date in the protocol form: " + DecodeError::clipped(j.get_ref<const std::string&>()));
    v = *parsed;
}

}  // namespace tolvan
