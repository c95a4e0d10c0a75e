#pragma once
// Which device last edited a stored shell card's command, and when.

#include <string>

#include <nlohmann/json_fwd.hpp>

#include "TolvanCore/json/Timestamp.h"

namespace tolvan {

struct ShellEdit {
    std::string device;
    Timestamp at;
    bool operator==(const ShellEdit&) const = default;
};

void to_json(nlohmann::json& j, const ShellEdit& v);
void from_json(const nlohmann::json& j, ShellEdit& v);

}  // namespace tolvan
