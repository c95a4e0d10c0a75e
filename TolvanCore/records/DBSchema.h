#pragma once
// The schema of one connection as the box reports it.

#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "TolvanCore/records/DBKind.h"
#include "TolvanCore/records/DBTable.h"

namespace tolvan {

struct DBSchema {
    std::vector<DBTable> tables;  // in the order the box lists them
    std::optional<std::vector<std::string>> serverAccess;
    std::optional<DBKind> kind;

    bool operator==(const DBSchema&) const = default;
};

void to_json(nlohmann::json& j, const DBSchema& v);
void from_json(const nlohmann::json& j, DBSchema& v);

}  // namespace tolvan
