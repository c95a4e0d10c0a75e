#pragma once
// Which local branches a short branch list shows, in which order, and how a
// drag moves one branch in a user-ordered list. Pure functions on lists of
// names, compared as exact text; any thread.

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace tolvan {

struct BranchList {
    // The starred branches that exist (in starred order, each once), then the
    // current branch when it exists and is not starred, then the other
    // branches in the order given, at most `limit` of them. The limit never
    // cuts starred names or the current branch.
    static std::vector<std::string> order(const std::vector<std::string>& branches,
                                          const std::vector<std::string>& starred,
                                          const std::optional<std::string>& current, std::size_t limit);

    // `name` dropped on `target`: moved down it lands right after the
    // target, moved up right before it. None when the two are the same or
    // either is not in `list`.
    static std::optional<std::vector<std::string>> move(const std::string& name, const std::string& target,
                                                        const std::vector<std::string>& list);
};

}  // namespace tolvan
