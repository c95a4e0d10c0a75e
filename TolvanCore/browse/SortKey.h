#pragma once
// The sort of a table browse.

#include <string>

#include <nlohmann/json_fwd.hpp>

namespace tolvan {

struct SortKey {
    std::string column;
    bool descending = false;
    bool operator==(const SortKey&) const = default;
};

void to_json(nlohmann::json& j, const SortKey& v);
void from_json(const nlohmann::json& j, SortKey& v);

}  // namespace tolvan
