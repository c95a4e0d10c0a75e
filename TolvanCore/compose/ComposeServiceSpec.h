#pragma once
// One service of a compose project as its files declare it. Plain value.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "TolvanCore/compose/ComposeMount.h"
#include "TolvanCore/compose/ComposePort.h"

namespace tolvan {

struct ComposeServiceSpec {
    std::string name;
    std::optional<std::string> workingDir;
    std::vector<ComposeMount> mounts;
    std::optional<std::string> image;
    std::optional<std::string> containerName;
    std::vector<ComposePort> ports;

    // The host port published for a container port over exactly "tcp": the
    // first such entry of `ports`.
    std::optional<std::int64_t> publishedPort(std::int64_t target) const;

    bool operator==(const ComposeServiceSpec&) const = default;
};

void to_json(nlohmann::json& j, const ComposeServiceSpec& v);
void from_json(const nlohmann::json& j, ComposeServiceSpec& v);

}  // namespace tolvan
