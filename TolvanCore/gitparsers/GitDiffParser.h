#pragma once
// Reads git's descriptions of changes: the unified diff of one file into its
// hunks and lines, and the NUL-separated file lists ("--raw", "--numstat",
// "--name-status" with "-z") into changed files. Paths in the lists arrive
// raw and are kept byte for byte. Pure; any thread.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "TolvanCore/git/GitFileChange.h"
#include "TolvanCore/gitdiff/GitFileDiff.h"

namespace tolvan {

struct GitDiffParser {
    // The diff of one file as git prints it without colour; the combined
    // diff of an unmerged file reads as its patch against our side. `path` and
    // `oldPath` are the caller's (the diff's own header lines are not read);
    // at most `limit` diff lines are taken, and `truncated` tells when more
    // came. Never fails.
    static GitFileDiff parse(std::string_view diff, std::string path, std::optional<std::string> oldPath,
                             std::int64_t limit);

    // One run with "--raw", "--numstat" and "-z": the changes in the order of
    // the raw records. Never fails.
    static std::vector<GitFileChange> changes(std::string_view rawAndNumstat);

    // A "--name-status -z" text and a "--numstat -z" text: the changes in
    // name-status order, counted from the numstat records (a path without
    // one counts 0 and 0). Never fails.
    static std::vector<GitFileChange> changes(std::string_view nameStatus, std::string_view numstat);
};

}  // namespace tolvan
