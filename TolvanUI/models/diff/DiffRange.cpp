/*
 * Classifies a range purely from the text of its two ends and builds the card's title from that.
 * No repository is asked, so a branch name is never resolved to its commit.
 */
#include "TolvanUI/models/diff/DiffRange.h"

#include "TolvanCore/git/worktrees/CommitHash.h"
#include "TolvanUI/models/runtime/RefText.h"

namespace tolvan::ui {
namespace {

QString diffRangeText(std::string_view text) {
    // The length is passed along because a string_view need not end in a null character.
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

bool DiffRange::isWorkingTree(std::string_view from, std::string_view to) { return from == kHead && to == kWorktree; }

bool DiffRange::isSingleCommit(std::string_view from, std::string_view to) {
    // The length test rules out anything between hash and caret: "abc1234^" and "abc1234" match
    // with 8 == 7 + 1.
    return from.size() == to.size() + 1 && from.starts_with(to) && from.ends_with('^') && isCommitHash(to);
}

bool DiffRange::isCommitDiff(std::string_view from, std::string_view to) {
    // Only one caret goes, so "abc1234^^" is no commit hash here.
    if (from.ends_with('^')) from.remove_suffix(1);
    return isCommitHash(from) && isCommitHash(to);
}

bool DiffRange::isPseudo(std::string_view ref) { return ref == kWorktree || ref == kIndex; }

bool DiffRange::hasNoCommits(std::string_view from, std::string_view to) {
    return (isPseudo(to) && from == kHead) || isPseudo(from);
}

std::string DiffRange::checkoutName(std::string_view repoID) {
    // Splits at the first "--": "app--fix--2" gives "fix--2".
    const auto at = repoID.find("--");
    return std::string(at == std::string_view::npos ? repoID : repoID.substr(at + 2));
}

QString DiffRange::title(std::string_view repoID, std::string_view from, std::string_view to, bool mergeBase) {
    if (isSingleCommit(from, to)) return QStringLiteral("Commit ") + diffRangeText(to.substr(0, 8));
    // Must come before the worktree case, which would also match HEAD to WORKTREE for an id
    // containing "--".
    if (isWorkingTree(from, to))
        return QStringLiteral("Changes \u00b7 ") + QString::fromStdString(checkoutName(repoID));
    if (repoID.find("--") != std::string_view::npos && to == kWorktree)
        return QString::fromStdString(checkoutName(repoID)) + RefText::rangeSeparator(mergeBase) +
               RefText::label(diffRangeText(from));
    return RefText::rangeLabel(diffRangeText(from), diffRangeText(to), mergeBase);
}

}  // namespace tolvan::ui
