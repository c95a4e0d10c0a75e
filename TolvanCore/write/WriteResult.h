#pragma once
// The answer to a grid save: each statement's RETURNING rows, in order.

#include <cstdint>
#include <optional>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "TolvanCore/query/QueryResult.h"
#include "TolvanCore/query/WritePreview.h"

namespace tolvan {

struct WriteResult {
    std::vector<std::vector<QueryResult::Row>> rows;  // one list per statement
    std::int64_t durationMs = 0;
    std::optional<WritePreview> preview;  // only when the save ran as a preview
    bool operator==(const WriteResult&) const = default;
};

void to_json(nlohmann::json& j, const WriteResult& v);
void from_json(const nlohmann::json& j, WriteResult& v);

}  // namespace tolvan
