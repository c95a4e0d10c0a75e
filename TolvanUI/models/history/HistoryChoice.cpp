/*
 * Fills the choice step by step: the SQL is set in each case, the parameters only together with
 * run, the note only when a wanted run is held back.
 */
#include "TolvanUI/models/history/HistoryChoice.h"

#include "TolvanCore/db/library/HistoryEntry.h"

namespace tolvan::ui {

HistoryChoice HistoryChoice::make(const HistoryEntry& entry, const std::string& cardConnection, bool run,
                                  const std::string& entryConnectionName) {
    HistoryChoice choice;
    choice.sql = entry.sql;
    // A plain insert needs no note, even for another connection's entry.
    if (!run) return choice;
    if (entry.connection != cardConnection) {
        choice.note = notRunText(entryConnectionName);
        return choice;
    }
    choice.run = true;
    choice.params = entry.params;
    return choice;
}

QString HistoryChoice::notRunText(const std::string& connectionName) {
    return QStringLiteral("Inserted, not run: it ran on %1.").arg(QString::fromStdString(connectionName));
}

}  // namespace tolvan::ui
