#pragma once
// A statement whose whole result is to be saved as a CSV or JSON file.

#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "TolvanCore/export/ExportFormat.h"

namespace tolvan {

struct ExportRequest {
    std::string sql;
    ExportFormat format = ExportFormat::Csv;
    std::optional<std::vector<std::optional<std::string>>> params;  // none element: NULL; absent: no values
    bool operator==(const ExportRequest&) const = default;
};

void to_json(nlohmann::json& j, const ExportRequest& v);
void from_json(const nlohmann::json& j, ExportRequest& v);

}  // namespace tolvan
