/*
 * Stateless helpers that pass a view's request on to the parts and hooks of the card model they
 * are given. Hooks and rights are checked before the call, so a request that can't be served ends
 * silently. The range edit alone reports back, and its caller has to act on the answer.
 */
#include "TolvanUI/models/diff/DiffPartActions.h"

#include "TolvanCore/git/log/GitCommit.h"
#include "TolvanUI/models/diff/DiffCardModel.h"
#include "TolvanUI/models/runtime/RefText.h"
#include "TolvanUI/models/scope/GitLink.h"

namespace tolvan::ui {

void DiffPartActions::openCommit(DiffCardModel& diff, const GitCommit& commit) {
    if (diff.open()) diff.open()(GitLink::commit(commit.hash, commit.subject));
}

void DiffPartActions::resolveInMergeWindow(DiffCardModel& diff, const std::string& path) {
    // The model's stage toggle hands a conflicted file to the conflict hook
    // (and only a conflicted one, only with the right to resolve).
    if (diff.staging().stageState(path) == StageState::Conflicted) diff.staging().toggleStage(path);
}

void DiffPartActions::take(DiffCardModel& diff, const std::string& path, GitConflictSide side) {
    if (diff.staging().canResolve() && diff.staging().onTake()) diff.staging().onTake()(path, side);
}

bool DiffPartActions::applyRange(DiffCardModel& diff, const QString& fromText, const QString& toText) {
    const std::string from = RefText::normalizedRef(fromText).toStdString();
    const std::string to = RefText::normalizedRef(toText).toStdString();
    if (from.empty() || to.empty()) return false;
    // Compared after normalising, so another spelling of the range already shown returns false and
    // causes no reload.
    if (from == diff.range().from() && to == diff.range().to()) return false;
    // The ends are set one at a time, so a listener to the first change can still read the old
    // `to`.
    diff.range().setFrom(from);
    diff.range().setTo(to);
    return true;
}

}  // namespace tolvan::ui
