#pragma once
// The blame of one file at a ref: its runs in file order. Plain value.

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "TolvanCore/gitdiff/GitBlameRun.h"

namespace tolvan {

struct GitBlame {
    std::string ref;  // "INDEX" blames the staged content
    std::string path;
    std::vector<GitBlameRun> runs;
    bool truncated = false;  // stopped at the line limit

    // Line number to the index of the run that covers it; a line covered twice
    // maps to the later run. Built anew on each call.
    std::map<std::int64_t, std::size_t> runByLine() const;

    bool operator==(const GitBlame&) const = default;
};

void to_json(nlohmann::json& j, const GitBlame& v);
void from_json(const nlohmann::json& j, GitBlame& v);

}  // namespace tolvan
