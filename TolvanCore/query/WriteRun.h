#pragma once
// The write marker of a query run: without `apply` it asks for a preview (or
// a direct write), with `apply` it applies the preview of that id.

#include <optional>

#include <nlohmann/json_fwd.hpp>

#include "TolvanCore/json/Uuid.h"

namespace tolvan {

struct WriteRun {
    std::optional<Uuid> apply;
    bool operator==(const WriteRun&) const = default;
};

void to_json(nlohmann::json& j, const WriteRun& v);
void from_json(const nlohmann::json& j, WriteRun& v);

}  // namespace tolvan
