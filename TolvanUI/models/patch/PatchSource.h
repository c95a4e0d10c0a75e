#pragma once
// What a file's patch shows: the box's diff of the file, its change status,
// and per hunk line its syntax tokens and changed-word ranges (UTF-16 offsets
// in the line). `make` computes both, so it belongs on a worker thread.
// Plain value; any thread.

#include <vector>

#include "TolvanCore/git/GitFileChange.h"
#include "TolvanCore/gitdiff/GitFileDiff.h"
#include "TolvanCore/gitparsers/DiffWords.h"
#include "TolvanCore/text/SyntaxToken.h"

namespace tolvan::ui {

struct PatchSource {
    GitFileDiff file;
    GitFileChange::Status status = GitFileChange::Status::Modified;
    // [hunk][line]; either may be shorter than the diff: a missing entry has no tokens or words.
    std::vector<std::vector<std::vector<SyntaxToken>>> tokens;
    std::vector<std::vector<DiffWords::Ranges>> words;

    // The diff with its syntax tokens (each version highlighted on its own)
    // and the word diff of every hunk.
    static PatchSource make(GitFileDiff file, GitFileChange::Status status);

    bool operator==(const PatchSource&) const = default;
};

}  // namespace tolvan::ui
