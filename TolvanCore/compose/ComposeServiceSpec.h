#pragma once
// One service of a compose project as its files declare it. Plain value.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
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
    // Where a host path lies inside the container: through the mount with
    // the longest source holding it (the earliest on a tie); none when no
    // mount holds it.
    std::optional<std::string> containerPath(std::string_view hostPath) const;

    // An absolute path without empty, "." and ".." parts; a relative path is
    // read from the top. Symbolic links are not resolved.
    static std::string normalize(std::string_view path);

    bool operator==(const ComposeServiceSpec&) const = default;
};

void to_json(nlohmann::json& j, const ComposeServiceSpec& v);
void from_json(const nlohmann::json& j, ComposeServiceSpec& v);

}  // namespace tolvan
