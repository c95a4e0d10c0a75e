#pragma once
// What a query card does with a history entry the user picked: its SQL goes
// after the card's text, and with "run" it runs again with its stored
// parameters, but only on the connection it ran on. An entry of another
// connection is inserted and not run (its statement and parameters were
// meant for that database), and the card's note says so. Pure; any thread.

#include <optional>
#include <string>
#include <vector>

#include <QString>

namespace tolvan {
struct HistoryEntry;
}

namespace tolvan::ui {

struct HistoryChoice {
    std::string sql;
    bool run = false;
    std::optional<std::vector<std::optional<std::string>>> params;  // with `run`
    std::optional<QString> note;                                    // for the card's short note

    // `entryConnectionName` is how the window names the entry's connection
    // (its id when the window does not know it).
    static HistoryChoice make(const HistoryEntry& entry, const std::string& cardConnection, bool run,
                              const std::string& entryConnectionName);
    static QString notRunText(const std::string& connectionName);
};

}  // namespace tolvan::ui
