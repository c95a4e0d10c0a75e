#pragma once
// The revert and cherry-pick entries offered for one commit of a log card:
// their titles, whether and why they may not start, and their tool tips, all
// read from the status of the checkout the log's repository uses. Pure; any
// thread.

#include <optional>
#include <string>
#include <vector>

#include <QString>

#include "TolvanCore/git/status/GitPick.h"

namespace tolvan {
struct GitCommit;
struct GitStatus;
}  // namespace tolvan

namespace tolvan::ui {

struct LogPickEntry {
    GitPick pick = GitPick::Revert;
    QString title;
    std::optional<QString> reason;  // set: the entry is disabled
    QString toolTip;
    bool operator==(const LogPickEntry&) const = default;
};

struct LogPicks {
    // "Revert Commit…"; "Cherry-pick onto <branch>…", or "Cherry-pick…" without a known branch.
    static QString title(GitPick pick, const GitStatus* status);
    // Whether the log lists the branch `checkout` is on.
    static bool showsCheckoutBranch(const std::string& ref, const std::string& repoID, const std::string& checkout,
                                    const GitStatus* status);
    static std::optional<std::string> refusal(GitPick pick, const GitCommit& commit, bool showsBranch,
                                              const GitStatus* status);
    // Revert, then cherry-pick.
    static std::vector<LogPickEntry> entries(const GitCommit& commit, bool showsBranch, const GitStatus* status);
};

}  // namespace tolvan::ui
