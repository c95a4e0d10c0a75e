/*
 * Turns the signed distance between two moments into words, trying units from the largest down and
 * taking the first that fits at least once. The sign only chooses the wording, so past and future
 * round alike.
 */
#include "TolvanUI/models/runtime/RelativeTime.h"

#include <chrono>
#include <cstdint>

namespace tolvan::ui {
namespace {

QString relativeTimeUnits(std::int64_t count, const char* unit) {
    const QString name = QString::fromLatin1(unit);
    return count == 1 ? QStringLiteral("1 ") + name : QStringLiteral("%1 %2s").arg(count).arg(name);
}

}  // namespace

QString RelativeTime::phrase(Clock::WallTime then, Clock::WallTime now) {
    using namespace std::chrono;
    // The cast drops fractions toward zero, so 59.9 seconds either way counts as 59.
    const std::int64_t seconds = duration_cast<std::chrono::seconds>(now - then).count();
    const bool past = seconds >= 0;
    const std::int64_t s = past ? seconds : -seconds;
    if (s < 60) return QStringLiteral("now");
    struct Step {
        std::int64_t seconds;
        const char* unit;
        const char* lastOne;  // the named form of one unit back
        const char* nextOne;  // and of one unit ahead
    };
    // The order must stay descending, since the first fit wins. Months are 30 days and years 365,
    // so 364 days gives "12 months ago".
    static constexpr Step kSteps[] = {
        // clang-format off
        {365LL * 86400, "year", "last year", "next year"},  {30LL * 86400, "month", "last month", "next month"},
        {7LL * 86400, "week", "last week", "next week"},    {86400, "day", "yesterday", "tomorrow"},
        {3600, "hour", nullptr, nullptr},                   {60, "minute", nullptr, nullptr},
        // clang-format on
    };
    for (const Step& step : kSteps) {
        if (s < step.seconds) continue;
        const std::int64_t count = s / step.seconds;
        // Elapsed time decides, not the calendar: 47 hours is "yesterday", 23 hours is "23 hours
        // ago".
        if (count == 1 && step.lastOne) return QString::fromLatin1(past ? step.lastOne : step.nextOne);
        const QString units = relativeTimeUnits(count, step.unit);
        return past ? units + QStringLiteral(" ago") : QStringLiteral("in ") + units;
    }
    return QStringLiteral("now");
}

}  // namespace tolvan::ui
