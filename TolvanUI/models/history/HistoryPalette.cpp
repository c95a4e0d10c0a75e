/*
 * Turns a history entry into a palette item: item sets the id and title and takes the second line
 * from subtitle and the colours from tint. The connection may be null in all three, and the
 * current time is passed in, so no clock is read here.
 */
#include "TolvanUI/models/history/HistoryPalette.h"

#include <QLocale>

#include "TolvanCore/db/DBConnection.h"
#include "TolvanCore/db/library/HistoryEntry.h"
#include "TolvanUI/models/runtime/RelativeTime.h"

namespace tolvan::ui {
namespace {

constexpr auto kHistoryPaletteDot = u" \u00B7 ";

}  // namespace

PaletteTint HistoryPalette::tint(const DBConnection* connection) {
    if (!connection) return {QStringLiteral("#7C4DFF"), QStringLiteral("#A98BFF")};
    switch (connection->environment) {
        case DBEnvironment::Local: return {QStringLiteral("#4E9A1E"), QStringLiteral("#9BD65A")};
        case DBEnvironment::Staging: return {QStringLiteral("#C77B12"), QStringLiteral("#FFB340")};
        case DBEnvironment::Production: return {QStringLiteral("#E5484D"), QStringLiteral("#FF6369")};
    }
    // Reached only by a value outside the three environments; it gets the tint of an unknown
    // connection.
    return {QStringLiteral("#7C4DFF"), QStringLiteral("#A98BFF")};
}

QString HistoryPalette::subtitle(const HistoryEntry& entry, const DBConnection* connection, Clock::WallTime now) {
    const QString dot = QString::fromUtf16(kHistoryPaletteDot);
    // Without a known connection the entry's stored connection id stands in for the name.
    QString text = QString::fromStdString(connection ? connection->name : entry.connection);
    const Clock::WallTime started{std::chrono::milliseconds(entry.startedAt.millisSinceEpoch)};
    text += dot + RelativeTime::phrase(started, now);
    // A row count wins over an error, and with neither the line ends after the time. One row reads
    // "1 row", zero reads "0 rows".
    if (entry.rowCount)
        text += dot + QLocale().toString(qlonglong(*entry.rowCount)) +
                (*entry.rowCount == 1 ? QStringLiteral(" row") : QStringLiteral(" rows"));
    else if (entry.error) text += dot + QStringLiteral("Failed");
    return text;
}

HistoryPaletteItem HistoryPalette::item(const HistoryEntry& entry, const DBConnection* connection,
                                        Clock::WallTime now) {
    // The run action stays empty here; SQLLibrary::historyPaletteItems sets it.
    HistoryPaletteItem item;
    item.id = QStringLiteral("h.") + QString::fromStdString(entry.id.text());
    item.title = QString::fromStdString(entry.firstLine());
    item.subtitle = subtitle(entry, connection, now);
    item.color = tint(connection);
    return item;
}

}  // namespace tolvan::ui
