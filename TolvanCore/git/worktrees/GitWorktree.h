#pragma once
// One checkout of a registered repository as the box lists it: git's facts
// from the worktree list and the insight fields the box adds. Plain value.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "TolvanCore/git/worktrees/AgentSignal.h"
#include "TolvanCore/git/worktrees/WorktreeDB.h"
#include "TolvanCore/json/Timestamp.h"

namespace tolvan {

struct GitWorktree {
    std::string id;    // the repository id, or it, "--" and a slug of the folder name
    std::string repo;  // the registered repository's id
    std::string name;  // the last component of `path`
    std::string path;
    std::optional<std::string> head;
    std::optional<std::string> branch;  // none when detached
    bool isMain = false;
    bool isAgent = false;
    bool locked = false;
    // Its folder is gone (deleted by hand): git counts it prunable, and
    // removing it is all that is left to do with it.
    bool missing = false;
    std::optional<std::string> base;
    std::optional<std::int64_t> ahead;
    std::optional<std::int64_t> additions;
    std::optional<std::int64_t> deletions;
    std::optional<Timestamp> lastChange;
    std::optional<WorktreeDB> db;
    std::optional<AgentSignal> signal;  // the last signal of an agent working here

    // The name shown for the worktree: its branch when the folder name looks
    // generated (agent-3f9c2a1), else the folder name.
    std::string title() const;

    bool operator==(const GitWorktree&) const = default;
};

// A generated-looking name: its last "-" piece has at least 7 characters, all
// hexadecimal digits, at least one of them a decimal digit.
bool looksGenerated(std::string_view name);

// The repository id of a checkout id: the text before its first "--", or the
// whole id ("falcon--fix-login" gives "falcon").
std::string gitMainCheckoutPath(std::string_view checkoutId);

void to_json(nlohmann::json& j, const GitWorktree& v);
void from_json(const nlohmann::json& j, GitWorktree& v);

}  // namespace tolvan
