/*
 * Two readers each reduce a piece of git's text to one ref name, and both hand it to normalize,
 * which decides whether that name can be a base and in what form. The set of local branches
 * settles where a slash belongs to a branch name and where it ends a remote's name.
 */
#include "TolvanCore/gitparsers/GitWorktreeBase.h"

#include "TolvanCore/git/worktrees/CommitHash.h"
#include "TolvanCore/text/UnicodeText.h"

namespace tolvan {
namespace {

bool startsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

}  // namespace

std::optional<std::string> GitWorktreeBase::normalize(std::string_view ref, std::string_view branch,
                                                      const Branches& branches) {
    std::string_view name = ref;
    if (startsWith(name, "refs/heads/")) name.remove_prefix(11);
    else if (startsWith(name, "refs/remotes/")) name.remove_prefix(13);
    if (name.empty() || name == "HEAD" || isCommitHash(name)) return std::nullopt;
    // A name that is a local branch as a whole is never cut: with "feature/x" and "x" both local,
    // "feature/x" stays. "origin/dev" without a local dev also stays whole.
    if (!branches.contains(name)) {
        if (const auto slash = name.find('/'); slash != std::string_view::npos) {
            const std::string_view rest = name.substr(slash + 1);
            if (branches.contains(rest)) name = rest;
        }
    }
    if (name == branch) return std::nullopt;
    return std::string(name);
}

std::optional<std::string> GitWorktreeBase::fromReflog(std::string_view reflog, std::string_view branch,
                                                       const Branches& branches) {
    std::string_view oldest;
    // The list is newest first, so the last line that is not blank wins. When it is not a creation
    // entry, the answer is none, even if a newer line is one.
    for (std::string_view line : splitLines(reflog)) {
        line = trimBlanks(line);
        if (!line.empty()) oldest = line;
    }
    constexpr std::string_view kCreated = "branch: Created from ";
    if (!startsWith(oldest, kCreated)) return std::nullopt;
    return normalize(trimBlanks(oldest.substr(kCreated.size())), branch, branches);
}

std::optional<std::string> GitWorktreeBase::fromUpstream(std::string_view upstream, std::string_view branch,
                                                         const Branches& branches) {
    const std::string_view trimmed = trimSpacesAndLineEnds(upstream);
    if (trimmed.empty()) return std::nullopt;
    std::string_view shortName = trimmed;
    if (!branches.contains(trimmed)) {
        // Split once at "/", empty pieces skipped (so leading slashes do not
        // count as the split); two pieces make the second the short name.
        std::string_view rest = trimmed;
        while (!rest.empty() && rest.front() == '/') rest.remove_prefix(1);
        if (const auto slash = rest.find('/'); slash != std::string_view::npos && slash + 1 < rest.size())
            shortName = rest.substr(slash + 1);
    }
    // Catches the namesake even when it is not in `branches`; normalize would keep "origin/topic"
    // whole there and return it as the base of topic.
    if (shortName == branch) return std::nullopt;
    // Passes the full upstream, not `shortName`, so a remote branch without a local counterpart
    // keeps its remote's name.
    return normalize(trimmed, branch, branches);
}

}  // namespace tolvan
