#pragma once
// Rendered SQL: each placeholder replaced by a bind marker or a quoted name,
// with the values for the markers in marker order. Plain value.

#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace tolvan {

struct RenderedSQL {
    std::string sql;
    std::vector<std::optional<std::string>> params;  // null for SQL NULL

    bool operator==(const RenderedSQL&) const = default;
};

void to_json(nlohmann::json& j, const RenderedSQL& v);
void from_json(const nlohmann::json& j, RenderedSQL& v);

}  // namespace tolvan
