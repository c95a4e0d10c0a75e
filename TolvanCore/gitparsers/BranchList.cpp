/*
 * Builds a short branch list in three passes (stars, current, the rest) and reorders a list after
 * a drag.
 */
#include "TolvanCore/gitparsers/BranchList.h"

#include <algorithm>
#include <set>
#include <string_view>

namespace tolvan {

std::vector<std::string> BranchList::order(const std::vector<std::string>& branches,
                                           const std::vector<std::string>& starred,
                                           const std::optional<std::string>& current, std::size_t limit) {
    const std::set<std::string_view> existing(branches.begin(), branches.end());
    std::set<std::string_view> taken;
    std::vector<std::string> out;
    auto take = [&](const std::string& name) {
        // The insert both tests and records, so a name starred twice is added once; a star whose
        // branch is gone is dropped.
        if (existing.contains(name) && taken.insert(name).second) out.push_back(name);
    };
    for (const std::string& name : starred) take(name);
    if (current) take(*current);
    std::size_t others = 0;
    for (const std::string& name : branches) {
        if (others == limit) break;
        if (taken.contains(name)) continue;
        out.push_back(name);
        ++others;
    }
    return out;
}

std::optional<std::vector<std::string>> BranchList::move(const std::string& name, const std::string& target,
                                                         const std::vector<std::string>& list) {
    if (name == target) return std::nullopt;
    const auto from = std::find(list.begin(), list.end(), name);
    const auto to = std::find(list.begin(), list.end(), target);
    if (from == list.end() || to == list.end()) return std::nullopt;
    // The target's index from before the erase serves both directions. In a, b, c, moving a onto c
    // leaves b, c and inserts at 2: b, c, a. Moving c onto a inserts at 0: c, a, b.
    const auto j = to - list.begin();
    std::vector<std::string> out = list;
    out.erase(out.begin() + (from - list.begin()));
    out.insert(out.begin() + j, name);
    return out;
}

}  // namespace tolvan
