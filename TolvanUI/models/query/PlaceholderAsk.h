#pragma once
// A statement of a query card that waits for the values of its {{name}}
// placeholders: the card sets it instead of running, the placeholder sheet
// shows it, collects one text per name and hands it back with them (or
// clears it on Cancel). A new id per question, so an answer to an older
// question is told apart. A plain value; GUI thread only.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "TolvanCore/json/Uuid.h"

namespace tolvan::ui {

// A statement waiting for its placeholder values; a new id per question.
struct PlaceholderAsk {
    Uuid id = Uuid::random();
    std::string sql;                 // as typed, placeholders included
    std::vector<std::string> names;  // each once, in order of first appearance
    bool explain = false;            // the values are for the plan, not a run
    std::optional<std::int64_t> maxRows;

    // The question for `sql`, or none when it holds no placeholder.
    static std::optional<PlaceholderAsk> make(std::string sql, bool explain, std::optional<std::int64_t> maxRows);
    bool operator==(const PlaceholderAsk&) const = default;
};

}  // namespace tolvan::ui
