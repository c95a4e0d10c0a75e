#pragma once
// One file of a checkout: its unified diff between two sides, its content
// on one side, and its blame.
//
// Thread-safe and not serialised: it holds nothing besides the checkouts,
// and no lock is held while git runs.

#include <cstdint>
#include <optional>
#include <string>

#include "TolvanCore/gitdiff/GitBlame.h"
#include "TolvanCore/gitdiff/GitFileContent.h"
#include "TolvanCore/gitdiff/GitFileDiff.h"
#include "TolvanDaemon/git/GitRunner.h"

namespace tolvan {

class GitCheckouts;

class GitFileReads {
public:
    explicit GitFileReads(GitCheckouts& checkouts) : checkouts_(checkouts) {}
    GitFileReads(const GitFileReads&) = delete;
    GitFileReads& operator=(const GitFileReads&) = delete;

    // The unified diff of one file between two sides; a file git does not
    // track yet is diffed against /dev/null.
    GitFileDiff fileDiff(const std::string& checkout, const std::string& from, const std::string& to,
                         const std::string& path, const std::optional<std::string>& oldPath, bool mergeBase);
    // A file's content on one side, at most 2 MiB of it.
    GitFileContent file(const std::string& checkout, const std::string& ref, const std::string& path);
    std::optional<std::int64_t> newLineCount(const GitRunner& runner, const std::string& head, const std::string& path);
    // A file of the working tree, read without following it out of the
    // checkout and without waiting on anything that is not a regular file.
    static GitFileContent readWorktreeFile(const std::string& checkout, const std::string& ref,
                                           const std::string& path);

    // At a commit, or of the file on disk for "WORKTREE"; never of the index.
    GitBlame blame(const std::string& checkout, const std::string& ref, const std::string& path);

private:
    GitCheckouts& checkouts_;
};

}  // namespace tolvan
