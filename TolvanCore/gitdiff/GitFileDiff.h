#pragma once
// The diff of one file: its hunks, or the mark that git found it binary, and
// whether the reader cut it at its limit. Plain value.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "TolvanCore/gitdiff/GitHunk.h"

namespace tolvan {

struct GitFileDiff {
    std::string path;
    std::optional<std::string> oldPath;
    bool isBinary = false;
    std::vector<GitHunk> hunks;
    bool truncated = false;                // cut at the reader's line limit
    std::optional<std::int64_t> newLines;  // lines of the file on the end side, when needsNewLines()
    // A submodule in the working tree whose own checkout has changes of its
    // own, as git's status says: "modified content", "untracked content".
    std::optional<bool> modifiedContent;
    std::optional<bool> untrackedContent;

    // Whether the end side's line count is worth reading, so a reader can offer
    // the lines below the last hunk: a complete text diff of a file that
    // existed before and still exists, whose last line ends with a newline.
    bool needsNewLines() const;

    // Newline bytes, plus one for a last line without a newline.
    static std::int64_t lineCount(std::string_view data);

    bool operator==(const GitFileDiff&) const = default;
};

void to_json(nlohmann::json& j, const GitFileDiff& v);
void from_json(const nlohmann::json& j, GitFileDiff& v);

}  // namespace tolvan
