#pragma once
// Body of a request to trust (or distrust) a repository's own filters and
// diff drivers. The fingerprint is the one the user was shown, so a set that
// changed since cannot be trusted unseen.

#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

namespace tolvan {

struct GitTrustRequest {
    bool trust = false;
    std::optional<std::string> fingerprint;

    bool operator==(const GitTrustRequest&) const = default;
};

void to_json(nlohmann::json& j, const GitTrustRequest& v);
void from_json(const nlohmann::json& j, GitTrustRequest& v);

}  // namespace tolvan
