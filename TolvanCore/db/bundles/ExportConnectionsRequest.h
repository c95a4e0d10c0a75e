#pragma once
// Which saved connections to export, and what of their passwords.

#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "TolvanCore/db/bundles/PasswordExport.h"

namespace tolvan {

struct ExportConnectionsRequest {
    std::optional<std::vector<std::string>> ids;  // absent: every saved connection; empty: none
    PasswordExport passwords = PasswordExport::None;
    std::optional<std::string> passphrase;  // seals the passwords for Encrypted
    bool operator==(const ExportConnectionsRequest&) const = default;
};

void to_json(nlohmann::json& j, const ExportConnectionsRequest& v);
void from_json(const nlohmann::json& j, ExportConnectionsRequest& v);

}  // namespace tolvan
