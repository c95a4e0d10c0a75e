#pragma once
// What changed between two sides: the files and the commits of the range.
// Plain value.

#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "TolvanCore/git/GitFileChange.h"
#include "TolvanCore/git/log/GitCommit.h"

namespace tolvan {

struct GitDiffSummary {
    std::string from;  // as the request named it
    std::string to;
    bool mergeBase = false;  // the start side is the merge base of the two
    std::string base;        // what was compared on the start side
    std::string head;
    std::vector<GitFileChange> files;
    std::vector<GitCommit> commits;

    // Sums over the files; a file without a count adds 0.
    std::int64_t additions() const;
    std::int64_t deletions() const;

    bool operator==(const GitDiffSummary&) const = default;
};

void to_json(nlohmann::json& j, const GitDiffSummary& v);
void from_json(const nlohmann::json& j, GitDiffSummary& v);

}  // namespace tolvan
