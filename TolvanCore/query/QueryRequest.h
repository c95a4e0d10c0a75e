#pragma once
// Asks the box to run one statement on a connection.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "TolvanCore/query/WriteRun.h"

namespace tolvan {

struct QueryRequest {
    std::string sql;
    std::optional<std::int64_t> maxRows;  // absent: the connection's own maxRows
    std::optional<std::int64_t> limit;    // rows of the first page; absent: 500
    // Bound to the markers in order; a none element binds NULL. Absent: no values.
    std::optional<std::vector<std::optional<std::string>>> params;
    std::optional<WriteRun> write;  // absent: a read-only run
    bool operator==(const QueryRequest&) const = default;
};

void to_json(nlohmann::json& j, const QueryRequest& v);
void from_json(const nlohmann::json& j, QueryRequest& v);

}  // namespace tolvan
