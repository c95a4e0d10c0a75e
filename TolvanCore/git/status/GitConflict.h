#pragma once
// One conflicted file with the text of each side and the phrases that name
// them. Plain value.

#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

namespace tolvan {

struct GitConflict {
    std::string path;
    std::optional<std::string> base;  // none when git has no such version or it is binary
    std::optional<std::string> ours;
    std::optional<std::string> theirs;
    std::string oursLabel;
    std::string theirsLabel;
    bool binary = false;  // some side is binary

    bool operator==(const GitConflict&) const = default;
};

void to_json(nlohmann::json& j, const GitConflict& v);
void from_json(const nlohmann::json& j, GitConflict& v);

}  // namespace tolvan
