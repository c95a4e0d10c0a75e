#pragma once
// The number of rows of a (filtered) table; `exact` is false for an estimate.

#include <cstdint>

#include <nlohmann/json_fwd.hpp>

namespace tolvan {

struct RowCount {
    std::int64_t rows = 0;
    bool exact = false;
    std::int64_t durationMs = 0;
    bool operator==(const RowCount&) const = default;
};

void to_json(nlohmann::json& j, const RowCount& v);
void from_json(const nlohmann::json& j, RowCount& v);

}  // namespace tolvan
