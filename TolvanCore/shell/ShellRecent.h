#pragma once
// The commands the box remembers, per owner, for a shell card's list of
// recent commands. An owner is a repository with all its worktrees (whose
// root ids are the repository's id, "--" and the worktree's name) or a single
// folder root. Plain value; the shell service owns the box's one record.

#include <cstddef>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "TolvanCore/shell/ShellRecentEntry.h"

namespace tolvan {

// The part of a root id before its first "--", or the whole id.
std::string rootOwner(std::string_view rootId);

struct ShellRecent {
    static constexpr std::size_t kLimit = 50;  // per owner, and per answer

    std::map<std::string, std::vector<ShellRecentEntry>> byOwner;  // newest first

    // Puts the entry first in its owner's list, replacing the same command
    // run in the same root, folder (absent equals empty) and service.
    void add(ShellRecentEntry entry);
    // The owners' entries joined, newest first, one per command text.
    std::vector<ShellRecentEntry> entries(const std::vector<std::string>& roots) const;

    bool operator==(const ShellRecent&) const = default;
};

void to_json(nlohmann::json& j, const ShellRecent& v);
void from_json(const nlohmann::json& j, ShellRecent& v);

}  // namespace tolvan
