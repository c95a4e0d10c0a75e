/*
 * Names the two kinds of pick for JSON and for git, and decides whether one may start. The checks
 * run from the state of the checkout to the commit itself, and the first that fails gives the
 * sentence.
 */
#include "TolvanCore/git/status/GitPick.h"

#include "TolvanCore/git/status/GitStatus.h"
#include "TolvanCore/json/RecordCoding.h"

namespace tolvan {
namespace {

constexpr EnumName<GitPick> kGitPickNames[] = {
    {GitPick::Revert, "revert"},
    {GitPick::CherryPick, "cherryPick"},
};

}  // namespace

std::string_view wireName(GitPick v) { return enumToName(v, kGitPickNames); }

std::string_view commandWord(GitPick v) { return v == GitPick::CherryPick ? "cherry-pick" : "revert"; }

std::optional<std::string> pickRefusal(GitPick pick, const GitStatus* status, const GitPickCommit& commit) {
    if (status) {
        // Asked before the branch, since a rebase in progress also detaches HEAD and would
        // otherwise be reported as that.
        if (status->operation)
            return "a " + std::string(commandWord(*status->operation)) + " is in progress: continue or abort it first";
        if (!status->branch) return "HEAD is detached: switch to a branch first";
        // A count of 1 reads "1 uncommitted file", 2 reads "2 uncommitted files". Untracked files
        // are not in the count and do not block a pick.
        if (const std::int64_t n = status->uncommittedCount(); n > 0)
            return std::to_string(n) + (n == 1 ? " uncommitted file" : " uncommitted files") +
                   ": commit or stash your changes first";
    }
    const std::string kind(commandWord(pick));
    // With several parents git must be told by -m which one to compare against. A root commit,
    // with 0 parents, passes.
    if (commit.parentCount && *commit.parentCount >= 2)
        return commit.shortName + " is a merge commit: " + kind + " it in the terminal with -m";
    // A status without a branch has already returned above, so the general wording is used only
    // when the status is null.
    const std::string branch = status && status->branch ? *status->branch : "this branch";
    // Comparing the optional with true or false fails when it is empty, so an unknown answer
    // refuses neither pick.
    if (pick == GitPick::CherryPick && commit.onBranch == true) return commit.shortName + " is already on " + branch;
    if (pick == GitPick::Revert && commit.onBranch == false)
        return commit.shortName + " is not on " + branch + ": nothing of it to undo";
    return std::nullopt;
}

void to_json(nlohmann::json& j, const GitPick& v) { encodeEnum(j, v, kGitPickNames); }
void from_json(const nlohmann::json& j, GitPick& v) { decodeEnum(j, v, kGitPickNames); }

}  // namespace tolvan
