#pragma once
// A connections bundle to import, the passphrase that opens its sealed
// passwords, and whether saved connections of the same id are replaced.

#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "TolvanCore/db/bundles/ConnectionBundle.h"

namespace tolvan {

struct ImportConnectionsRequest {
    ConnectionBundle bundle;
    std::optional<std::string> passphrase;
    bool overwrite = false;
    bool operator==(const ImportConnectionsRequest&) const = default;
};

void to_json(nlohmann::json& j, const ImportConnectionsRequest& v);
void from_json(const nlohmann::json& j, ImportConnectionsRequest& v);

}  // namespace tolvan
