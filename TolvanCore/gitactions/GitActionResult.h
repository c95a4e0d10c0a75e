#pragma once
// The answer of every Git action: what it did, and the status after it so
// the client needs no second request. Plain value.

#include <string>

#include <nlohmann/json_fwd.hpp>

#include "TolvanCore/git/status/GitStatus.h"

namespace tolvan {

struct GitActionResult {
    std::string message;
    GitStatus status;

    bool operator==(const GitActionResult&) const = default;
};

void to_json(nlohmann::json& j, const GitActionResult& v);
void from_json(const nlohmann::json& j, GitActionResult& v);

}  // namespace tolvan
