#pragma once
// A repository's remotes and when it last fetched. Plain value.

#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "TolvanCore/json/Timestamp.h"

namespace tolvan {

struct GitRemoteInfo {
    std::vector<std::string> remotes;
    std::optional<std::string> fetchedAt;  // "2025-03-01T09:30:00Z": whole seconds, plain text, not a protocol date

    // The moment of `fetchedAt`; none when absent or not in exactly that layout.
    std::optional<Timestamp> fetchedDate() const;

    bool operator==(const GitRemoteInfo&) const = default;
};

void to_json(nlohmann::json& j, const GitRemoteInfo& v);
void from_json(const nlohmann::json& j, GitRemoteInfo& v);

}  // namespace tolvan
