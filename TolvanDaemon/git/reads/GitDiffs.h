#pragma once
// The diff summary of two sides (changed files and the commits between),
// and the resolution of two sides into a range that the one-file diff
// shares.
//
// Thread-safe and not serialised: it holds nothing besides the checkouts,
// and no lock is held while git runs.

#include <optional>
#include <string>
#include <vector>

#include "TolvanCore/git/log/GitCommit.h"
#include "TolvanCore/gitdiff/GitDiffPart.h"
#include "TolvanCore/gitdiff/GitDiffSummary.h"
#include "TolvanDaemon/git/GitRunner.h"

namespace tolvan {

class GitCheckouts;

class GitDiffs {
public:
    explicit GitDiffs(GitCheckouts& checkouts) : checkouts_(checkouts) {}
    GitDiffs(const GitDiffs&) = delete;
    GitDiffs& operator=(const GitDiffs&) = delete;

    // The changed files (untracked ones too when the head is the working
    // tree) and the commits between two sides.
    GitDiffSummary diff(const std::string& checkout, const std::string& from, const std::string& to, bool mergeBase,
                        std::optional<GitDiffPart> only);

    struct Range {
        std::string base;
        std::string head;
        bool operator==(const Range&) const = default;
    };
    static Range resolveRange(const GitRunner& runner, const std::string& from, const std::string& to, bool mergeBase,
                              const std::optional<std::string>& knownHead);
    static std::vector<std::string> rangeArgs(const Range& range);
    static std::string verifyCommit(const GitRunner& runner, const std::string& revision);
    // HEAD names a branch that has no commit yet.
    static bool headIsUnborn(const GitRunner& runner);
    // That branch's whole name (refs/heads/...), when HEAD names one with no commit yet.
    static std::optional<std::string> unbornBranch(const GitRunner& runner);
    static std::string rawChanges(const GitRunner& runner, bool skip, const std::vector<std::string>& args);
    static std::vector<GitCommit> rangeCommits(const GitRunner& runner, const Range& range,
                                               const std::optional<std::string>& knownHead, bool skip);

private:
    GitCheckouts& checkouts_;
};

}  // namespace tolvan
