#pragma once
// A statement of a query card that waits for the values of its {{name}}
// placeholders: the card sets it instead of running, the placeholder sheet
// shows it, collects one text per name and hands it back with them (or
// clears it on Cancel). Identified by `id`, a new one per question, so an
// answer to an older question is told apart. A plain value; GUI thread only.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <QUuid>

namespace tolvan::ui {

struct PendingRun {
    QUuid id;
    std::string sql;                 // the statement as typed, placeholders and all
    std::vector<std::string> names;  // each name once, in order of first appearance
    bool explain = false;            // the values are for an explain, not a run
    std::optional<std::int64_t> maxRows;
    bool operator==(const PendingRun&) const = default;
};

}  // namespace tolvan::ui
