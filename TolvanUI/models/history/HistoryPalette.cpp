#include "TolvanUI/models/history/HistoryPalette.h"

#include <QLocale>

#include "TolvanCore/db/DBConnection.h"
#include "TolvanCore/db/HistoryEntry.h"

namespace tolvan::ui {
namespace {

constexpr auto kHistoryPaletteDot = u" \u00B7 ";

QString historyPaletteUnits(std::int64_t count, const char* unit) {
    const QString name = QString::fromLatin1(unit);
    return count == 1 ? QStringLiteral("1 ") + name : QStringLiteral("%1 %2s").arg(count).arg(name);
}

}  // namespace

QString HistoryPalette::relativePhrase(Clock::WallTime then, Clock::WallTime now) {
    using namespace std::chrono;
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
        if (count == 1 && step.lastOne) return QString::fromLatin1(past ? step.lastOne : step.nextOne);
        const QString units = historyPaletteUnits(count, step.unit);
        return past ? units + QStringLiteral(" ago") : QStringLiteral("in ") + units;
    }
    return QStringLiteral("now");
}

PaletteTint HistoryPalette::tint(const DBConnection* connection) {
    if (!connection) return {QStringLiteral("#7C4DFF"), QStringLiteral("#A98BFF")};
    switch (connection->environment) {
        case DBEnvironment::Local: return {QStringLiteral("#4E9A1E"), QStringLiteral("#9BD65A")};
        case DBEnvironment::Staging: return {QStringLiteral("#C77B12"), QStringLiteral("#FFB340")};
        case DBEnvironment::Production: return {QStringLiteral("#E5484D"), QStringLiteral("#FF6369")};
    }
    return {QStringLiteral("#7C4DFF"), QStringLiteral("#A98BFF")};
}

QString HistoryPalette::subtitle(const HistoryEntry& entry, const DBConnection* connection, Clock::WallTime now) {
    const QString dot = QString::fromUtf16(kHistoryPaletteDot);
    QString text = QString::fromStdString(connection ? connection->name : entry.connection);
    const Clock::WallTime started{std::chrono::milliseconds(entry.startedAt.millisSinceEpoch)};
    text += dot + relativePhrase(started, now);
    if (entry.rowCount)
        text += dot + QLocale().toString(qlonglong(*entry.rowCount)) +
                (*entry.rowCount == 1 ? QStringLiteral(" row") : QStringLiteral(" rows"));
    else if (entry.error) text += dot + QStringLiteral("Failed");
    return text;
}

HistoryPaletteItem HistoryPalette::item(const HistoryEntry& entry, const DBConnection* connection,
                                        Clock::WallTime now) {
    HistoryPaletteItem item;
    item.id = QStringLiteral("h.") + QString::fromStdString(entry.id.text());
    item.title = QString::fromStdString(entry.firstLine());
    item.subtitle = subtitle(entry, connection, now);
    item.color = tint(connection);
    return item;
}

}  // namespace tolvan::ui
