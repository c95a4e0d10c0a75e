#pragma once
// The connection found in pasted text, with the password that came with it.
// Nothing is saved until the user saves it.

#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "TolvanCore/db/DBConnection.h"

namespace tolvan {

struct ImportedConnection {
    DBConnection connection;
    std::optional<std::string> password;  // absent when the text held none
    bool operator==(const ImportedConnection&) const = default;
};

void to_json(nlohmann::json& j, const ImportedConnection& v);
void from_json(const nlohmann::json& j, ImportedConnection& v);

}  // namespace tolvan
