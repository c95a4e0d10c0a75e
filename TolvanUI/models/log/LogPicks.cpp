/*
 * Builds the revert and cherry-pick entries for a commit. showsCheckoutBranch tells whether the
 * log lists the checked-out branch; entries takes that answer, has refusal gather the commit's
 * facts for pickRefusal, and turns a refusal into both the entry's reason and its tool tip.
 */
#include "TolvanUI/models/log/LogPicks.h"

#include "TolvanCore/git/log/GitCommit.h"
#include "TolvanCore/git/status/GitStatus.h"

namespace tolvan::ui {

QString LogPicks::title(GitPick pick, const GitStatus* status) {
    if (pick == GitPick::Revert) return QStringLiteral("Revert Commit\u2026");
    if (status && status->branch)
        return QStringLiteral("Cherry-pick onto ") + QString::fromStdString(*status->branch) + QStringLiteral("\u2026");
    return QStringLiteral("Cherry-pick\u2026");
}

bool LogPicks::showsCheckoutBranch(const std::string& ref, const std::string& repoID, const std::string& checkout,
                                   const GitStatus* status) {
    // HEAD matches without a status, but only when the repository's id is itself the checkout in
    // use; otherwise the ref has to name the branch.
    if (ref == "HEAD" && repoID == checkout) return true;
    if (!status || !status->branch) return false;
    // On branch main, both "main" and "refs/heads/main" match.
    return ref == *status->branch || ref == "refs/heads/" + *status->branch;
}

std::optional<std::string> LogPicks::refusal(GitPick pick, const GitCommit& commit, bool showsBranch,
                                             const GitStatus* status) {
    GitPickCommit facts;
    facts.shortName = commit.shortHash;
    // Unknown parents leave parentCount untouched, which differs from a known empty list, counted
    // as 0.
    if (commit.parents) facts.parentCount = static_cast<std::int64_t>(commit.parents->size());
    // A commit listed on another branch's log may still be on this one too,
    // so only a log of this branch answers the question.
    if (showsBranch) facts.onBranch = true;
    return pickRefusal(pick, status, facts);
}

std::vector<LogPickEntry> LogPicks::entries(const GitCommit& commit, bool showsBranch, const GitStatus* status) {
    std::vector<LogPickEntry> out;
    for (const GitPick pick : kAllGitPicks) {
        LogPickEntry entry;
        entry.pick = pick;
        entry.title = title(pick, status);
        // A refused entry stays in the list with its reason, so there is one entry for each of
        // kAllGitPicks.
        if (const auto reason = refusal(pick, commit, showsBranch, status))
            entry.reason = QString::fromStdString(*reason);
        if (entry.reason) entry.toolTip = *entry.reason;
        else if (pick == GitPick::CherryPick)
            entry.toolTip = QStringLiteral("A copy of it becomes a new commit. Nothing is pushed.");
        else entry.toolTip = QStringLiteral("A new commit undoes its changes. Nothing is pushed.");
        out.push_back(std::move(entry));
    }
    return out;
}

}  // namespace tolvan::ui
