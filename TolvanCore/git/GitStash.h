#pragma once
// One entry of a repository's stash list, and the display text of a stash.
// Plain value.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace tolvan {

struct GitStash {
    std::int64_t index = 0;  // N of "stash@{N}", 0 the newest
    std::string subject;
    std::string date;                 // committer date in git's strict ISO 8601 form
    std::optional<std::string> hash;  // the stash commit's full hash

    std::int64_t id() const { return index; }

    // "On main: wip login" reads "wip login (main)"; other subjects (git's
    // own "WIP on ...") are shown as they are.
    std::string message() const;

    bool operator==(const GitStash&) const = default;
};

// The message of the stash a switch makes of dirty files.
std::string stashMessageBeforeSwitch(std::string_view branch);

void to_json(nlohmann::json& j, const GitStash& v);
void from_json(const nlohmann::json& j, GitStash& v);

}  // namespace tolvan
