#pragma once
// One hunk of a file diff: its "@@" header, the line ranges the header
// names and its lines. Plain value.

#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "TolvanCore/gitdiff/GitDiffLine.h"

namespace tolvan {

struct GitHunk {
    std::string header;  // the whole "@@" line as git wrote it
    std::int64_t oldStart = 0;
    std::int64_t oldCount = 0;
    std::int64_t newStart = 0;
    std::int64_t newCount = 0;
    std::vector<GitDiffLine> lines;

    bool operator==(const GitHunk&) const = default;
};

void to_json(nlohmann::json& j, const GitHunk& v);
void from_json(const nlohmann::json& j, GitHunk& v);

}  // namespace tolvan
