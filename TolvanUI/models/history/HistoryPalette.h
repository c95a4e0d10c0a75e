#pragma once
// How a history entry reads in the command palette: its id, title, subtitle
// (connection, when it ran, its outcome) and the tint of its connection's
// environment. The palette's catalogue takes these items after its other
// groups. Pure functions; GUI thread only for the locale's digit grouping.

#include <functional>

#include <QString>

#include "TolvanUI/models/runtime/Clock.h"
#include "TolvanUI/models/runtime/PaletteItem.h"

namespace tolvan {
struct DBConnection;
struct HistoryEntry;
}  // namespace tolvan

namespace tolvan::ui {

struct HistoryPaletteItem {
    QString id;  // "h." and the entry's id
    QString group = QStringLiteral("history");
    QString title;
    QString subtitle;
    PaletteTint color;
    QString symbol = QStringLiteral("clock.arrow.circlepath");
    // Opens the entry's SQL in a new query card, not run; nothing once the
    // window or the entry's connection is gone.
    std::function<void()> run;
};

struct HistoryPalette {
    // The entry as an item, without its action; `connection` is the one the
    // window knows by the entry's id, or none.
    static HistoryPaletteItem item(const HistoryEntry& entry, const DBConnection* connection, Clock::WallTime now);
    static QString subtitle(const HistoryEntry& entry, const DBConnection* connection, Clock::WallTime now);
    // Violet for an unknown connection, else by its environment.
    static PaletteTint tint(const DBConnection* connection);
};

}  // namespace tolvan::ui
