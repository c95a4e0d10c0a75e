#pragma once
// The whole text of one result cell; absent for SQL NULL, so a NULL cell
// travels as an empty object.

#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

namespace tolvan {

struct CellValue {
    std::optional<std::string> value;
    bool operator==(const CellValue&) const = default;
};

void to_json(nlohmann::json& j, const CellValue& v);
void from_json(const nlohmann::json& j, CellValue& v);

}  // namespace tolvan
