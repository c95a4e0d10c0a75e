#pragma once
// The ignored files offered to a new worktree: at most a page of them and
// the number left out. Plain value.

#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "TolvanCore/git/worktrees/GitIgnoredFile.h"

namespace tolvan {

struct GitIgnoredFiles {
    std::string from;  // the checkout that holds the files
    std::vector<GitIgnoredFile> files;
    std::int64_t more = 0;  // files the listing left out, 0 when none

    bool operator==(const GitIgnoredFiles&) const = default;
};

void to_json(nlohmann::json& j, const GitIgnoredFiles& v);
void from_json(const nlohmann::json& j, GitIgnoredFiles& v);

}  // namespace tolvan
