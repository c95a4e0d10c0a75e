#pragma once
// The closing statistics of one statement run, carried by its done event.

#include <cstdint>
#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "TolvanCore/query/WritePreview.h"

namespace tolvan {

struct QueryStats {
    std::int64_t rowCount = 0;  // rows delivered (never above the run's cap), or the server's count of a write
    bool truncated = false;     // the run's row cap cut the result short
    std::int64_t durationMs = 0;
    std::string commandTag;               // "SELECT 3", "UPDATE 2"; empty when the server gave none
    std::optional<bool> wrote;            // absent when the session cannot tell (read as a write)
    std::optional<WritePreview> preview;  // set by the database service on a previewed write only
    bool operator==(const QueryStats&) const = default;
};

void to_json(nlohmann::json& j, const QueryStats& v);
void from_json(const nlohmann::json& j, QueryStats& v);

}  // namespace tolvan
