#pragma once
// The body of the pack install call: the packs to install.

#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace tolvan {

struct InstallPacksRequest {
    std::vector<std::string> ids;

    bool operator==(const InstallPacksRequest&) const = default;
};

void to_json(nlohmann::json& j, const InstallPacksRequest& v);
void from_json(const nlohmann::json& j, InstallPacksRequest& v);

}  // namespace tolvan
