#pragma once
// Branches and tags per repository, shared by a repository's worktrees: a
// checkout is looked up by its repository id (the text before "--"). Plain
// value; any thread.

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "TolvanCore/git/GitRef.h"

namespace tolvan::ui {

struct RefTable {
    std::map<std::string, std::vector<GitRef>> byRepo;

    // None when the checkout's repository has no entry yet.
    const std::vector<GitRef>* refs(std::string_view checkout) const;

    bool operator==(const RefTable&) const = default;
};

}  // namespace tolvan::ui
