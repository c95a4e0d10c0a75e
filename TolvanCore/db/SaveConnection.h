#pragma once
// A connection and, when given, its password, sent to the box to be saved.
// The password goes to the secret store, never into the connection record;
// no code prints this record.

#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "TolvanCore/db/DBConnection.h"

namespace tolvan {

struct SaveConnection {
    DBConnection connection;
    std::optional<std::string> password;  // absent: keep the stored password
    bool operator==(const SaveConnection&) const = default;
};

void to_json(nlohmann::json& j, const SaveConnection& v);
void from_json(const nlohmann::json& j, SaveConnection& v);

}  // namespace tolvan
