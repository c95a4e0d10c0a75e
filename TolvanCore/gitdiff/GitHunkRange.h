#pragma once
// The line ranges of one hunk as the client saw it. Plain value.

#include <cstdint>

#include <nlohmann/json_fwd.hpp>

namespace tolvan {

struct GitHunkRange {
    std::int64_t oldStart = 0;
    std::int64_t oldCount = 0;
    std::int64_t newStart = 0;
    std::int64_t newCount = 0;

    bool operator==(const GitHunkRange&) const = default;
};

void to_json(nlohmann::json& j, const GitHunkRange& v);
void from_json(const nlohmann::json& j, GitHunkRange& v);

}  // namespace tolvan
