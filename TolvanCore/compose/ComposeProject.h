#pragma once
// The docker compose stack of one folder as the box reads it from disk,
// without asking docker. Plain value.

#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "TolvanCore/compose/ComposeServiceSpec.h"

namespace tolvan {

struct ComposeProject {
    std::string dir;                 // the folder, normalised
    std::vector<std::string> files;  // names of the compose files read, base first
    std::optional<std::string> name;
    std::vector<ComposeServiceSpec> services;  // in order of first declaration
    std::optional<std::string> problem;        // why a compose file could not be parsed

    bool operator==(const ComposeProject&) const = default;
};

void to_json(nlohmann::json& j, const ComposeProject& v);
void from_json(const nlohmann::json& j, ComposeProject& v);

}  // namespace tolvan
