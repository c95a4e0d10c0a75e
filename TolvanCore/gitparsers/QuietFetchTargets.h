#pragma once
// Which remotes a background fetch may fetch, and with which refspecs: from
// `git config -z --get-regexp` of remote.*.fetch and remote.*.skipfetchall,
// a remote's refspecs that land under refs/remotes/ or name no destination
// (negative ones travel along), never those that would move local branches
// or tags. A remote switched off for fetches of all remotes, or with no
// positive refspec left, is not fetched. Pure.

#include <string>
#include <string_view>
#include <vector>

namespace tolvan {

struct QuietFetchTarget {
    std::string remote;
    std::vector<std::string> refspecs;  // as configured, in configuration order
    bool operator==(const QuietFetchTarget&) const = default;
};

// Targets in the order of `remotes` (as `git remote` lists them).
std::vector<QuietFetchTarget> quietFetchTargets(const std::vector<std::string>& remotes, std::string_view config);

}  // namespace tolvan
