#pragma once
// The filters and diff drivers a repository's own configuration sets, their
// fingerprint and whether the user trusts that set. Plain value.

#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "TolvanCore/git/GitConfigEntry.h"

namespace tolvan {

struct GitLocalDrivers {
    std::vector<GitConfigEntry> drivers;  // in the scan's order
    std::string fingerprint;
    bool trusted = false;  // fingerprint not empty and equal to the repository's trustedDrivers

    bool operator==(const GitLocalDrivers&) const = default;
};

void to_json(nlohmann::json& j, const GitLocalDrivers& v);
void from_json(const nlohmann::json& j, GitLocalDrivers& v);

}  // namespace tolvan
