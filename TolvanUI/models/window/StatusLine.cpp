/*
 * Chooses the pieces at the left of the status bar and words the branch piece. `leftGroup` works
 * from the active card, or from the first repository when no card is active. Its branch and
 * database pieces carry only a checkout, while connection, file and folder pieces carry their
 * finished text. The words for a branch come from `branchPiece`, which takes the checkout with
 * whatever status and worktree are known for it.
 */
#include "TolvanUI/models/window/StatusLine.h"

namespace tolvan::ui {
namespace {

void addRepositoryGroup(std::vector<StatusPiece>& pieces, const std::string& checkout) {
    pieces.push_back({StatusPiece::Kind::Branch, {}, checkout});
    pieces.push_back({StatusPiece::Kind::Database, {}, checkout});
}

QString operationWord(GitOperation operation) {
    switch (operation) {
        case GitOperation::Merge: return QStringLiteral("merge");
        case GitOperation::Rebase: return QStringLiteral("rebase");
        case GitOperation::CherryPick: return QStringLiteral("cherry-pick");
        case GitOperation::Revert: return QStringLiteral("revert");
    }
    return {};
}

// Counts are shown only against an upstream of the branch's own name.
bool upstreamMatches(const GitStatus& status) {
    // With no upstream or no branch there are no two names to compare, so the counts are let
    // through.
    if (!status.upstream || !status.branch) return true;
    // The slash makes the match cover a whole path segment: branch "fix" matches "origin/fix" but
    // not "origin/hotfix". The size is tested first because the unsigned subtraction would wrap
    // around for an upstream shorter than the suffix.
    const std::string suffix = "/" + *status.branch;
    const std::string& upstream = *status.upstream;
    return upstream.size() >= suffix.size() &&
           upstream.compare(upstream.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// Zero is treated like an unknown count, so 2 ahead and 0 behind shows only the 2.
std::optional<std::int64_t> shownCount(const std::optional<std::int64_t>& count, const GitStatus& status) {
    if (!count || *count < 1 || !upstreamMatches(status)) return std::nullopt;
    return count;
}

}  // namespace

std::vector<StatusPiece> StatusLine::leftGroup(const std::optional<StatusActiveCard>& activeCard,
                                               const std::optional<std::string>& firstRepoCheckout,
                                               const StatusLookups& lookups) {
    std::vector<StatusPiece> pieces;
    if (!activeCard) {
        if (firstRepoCheckout) addRepositoryGroup(pieces, *firstRepoCheckout);
        return pieces;
    }
    // An active card always decides, even when it leaves the group empty.
    const CardDetail& detail = activeCard->detail;
    switch (detail.kind) {
        case CardDetail::Kind::Connection:
            // A connection whose name the lookup does not find adds no piece, and the group stays
            // empty.
            if (const auto name = lookups.connectionName(detail.id))
                pieces.push_back({StatusPiece::Kind::Connection, *name, {}});
            break;
        case CardDetail::Kind::Repo: addRepositoryGroup(pieces, detail.id); break;
        case CardDetail::Kind::Root: {
            // A repository root gives branch and database, followed by the file if the card has
            // one. A plain root gives the file alone or, without a file, its folder name if the
            // lookup knows it.
            const bool repository = lookups.hasRepoOrWorktree(detail.id);
            if (repository) addRepositoryGroup(pieces, detail.id);
            if (activeCard->filePath) {
                pieces.push_back({StatusPiece::Kind::File, *activeCard->filePath, {}});
            } else if (!repository) {
                if (const auto name = lookups.rootName(detail.id))
                    pieces.push_back({StatusPiece::Kind::Folder, *name, {}});
            }
            break;
        }
        case CardDetail::Kind::None: break;
    }
    return pieces;
}

BranchPieceLook StatusLine::branchPiece(const std::string& checkout, const std::optional<GitStatus>& status,
                                        const std::optional<GitWorktree>& worktree,
                                        const std::optional<QString>& repoName, bool gitActionsAllowed) {
    BranchPieceLook look;
    // The worktree's name comes first, then the repository's, and the raw checkout string only
    // when neither is known.
    look.name = worktree ? QString::fromStdString(worktree->name) : repoName.value_or(QString::fromStdString(checkout));
    // The first source that has a value wins. The worktree's branch also steps in when a status is
    // present but names no branch, ahead of the detached texts. Last comes the start of the head's
    // id, cut to 8 characters; a shorter one is used whole.
    if (status && status->branch) look.branch = QString::fromStdString(*status->branch);
    else if (worktree && worktree->branch) look.branch = QString::fromStdString(*worktree->branch);
    // In git's words where git names a tag or branch for the detached HEAD.
    else if (status && status->detachedAt)
        look.branch = QStringLiteral("HEAD detached at ") + QString::fromStdString(*status->detachedAt);
    else if (status && status->detachedFrom)
        look.branch = QStringLiteral("HEAD detached from ") + QString::fromStdString(*status->detachedFrom);
    else if (status && status->head) look.branch = QString::fromStdString(status->head->substr(0, 8));
    look.label = look.branch ? look.name + QStringLiteral(" \u00B7 ") + *look.branch : look.name;
    if (status) {
        look.behind = shownCount(status->behind, *status);
        look.ahead = shownCount(status->ahead, *status);
        // There is room for one word, so the order ranks them: a rebase stopped on conflicts reads
        // "rebase", not "unmerged", and conflicts hide a bisect.
        if (status->operation) look.operation = operationWord(*status->operation);
        // Conflicts git stopped no operation for: a stash that conflicted.
        else if (!status->conflicted().empty()) look.operation = QStringLiteral("unmerged");
        else if (status->bisectStart) look.operation = QStringLiteral("bisecting");
    }
    // The tooltip lists what the menu offers, so it is set only when the menu can open.
    look.opensMenu = gitActionsAllowed;
    if (gitActionsAllowed) look.toolTip = look.name + QStringLiteral(": Pull, push, commit or switch the branch.");
    return look;
}

}  // namespace tolvan::ui
