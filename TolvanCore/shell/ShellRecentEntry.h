#pragma once
// One remembered shell command: where it ran and when it was last started.

#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "TolvanCore/json/Timestamp.h"

namespace tolvan {

struct ShellRecentEntry {
    std::string root;
    std::optional<std::string> dir;      // absent: the root itself
    std::optional<std::string> service;  // absent: on the box itself
    std::string command;                 // trimmed as it was run
    Timestamp at;

    bool operator==(const ShellRecentEntry&) const = default;
};

void to_json(nlohmann::json& j, const ShellRecentEntry& v);
void from_json(const nlohmann::json& j, ShellRecentEntry& v);

}  // namespace tolvan
