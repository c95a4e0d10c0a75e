#pragma once
// The answer of clean disk: the roots whose symbol index files were deleted.

#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace tolvan {

struct DiskCleaned {
    std::vector<std::string> removed;
    std::int64_t bytes = 0;  // freed

    bool operator==(const DiskCleaned&) const = default;
};

void to_json(nlohmann::json& j, const DiskCleaned& v);
void from_json(const nlohmann::json& j, DiskCleaned& v);

}  // namespace tolvan
