#pragma once
// One column of a table as the box reports it.

#include <cstdint>
#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

namespace tolvan {

struct DBColumn {
    std::string name;
    std::string type;
    bool nullable = true;
    std::optional<std::string> defaultValue;
    std::optional<std::int64_t> number;

    bool operator==(const DBColumn&) const = default;
};

void to_json(nlohmann::json& j, const DBColumn& v);
void from_json(const nlohmann::json& j, DBColumn& v);

}  // namespace tolvan
