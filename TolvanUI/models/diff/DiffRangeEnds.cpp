/*
 * Holds the two ends and the merge base flag, and leaves every question about them to DiffRange,
 * so answers follow the current ends. Each setter notifies only on a real change, first by signal,
 * then by callback.
 */
#include "TolvanUI/models/diff/DiffRangeEnds.h"

#include "TolvanUI/models/diff/DiffRange.h"
#include "TolvanUI/models/runtime/SetIfChanged.h"

namespace tolvan::ui {

DiffRangeEnds::DiffRangeEnds(std::string from, std::string to, std::function<void()> onChanged, QObject* parent)
    : QObject(parent), onChanged_(std::move(onChanged)), from_(std::move(from)), to_(std::move(to)) {
    // Needs both ends in place, hence the body. Later changes to the ends leave the flag alone.
    mergeBase_ = !isSingleCommit();
}

void DiffRangeEnds::setFrom(const std::string& from) {
    // The callback is called without a test, so it must not be empty.
    if (setIfChanged(this, from_, from, &DiffRangeEnds::changed)) onChanged_();
}

void DiffRangeEnds::setTo(const std::string& to) {
    if (setIfChanged(this, to_, to, &DiffRangeEnds::changed)) onChanged_();
}

void DiffRangeEnds::setMergeBase(bool on) {
    if (setIfChanged(this, mergeBase_, on, &DiffRangeEnds::changed)) onChanged_();
}

bool DiffRangeEnds::isWorkingTree() const { return DiffRange::isWorkingTree(from_, to_); }
bool DiffRangeEnds::isSingleCommit() const { return DiffRange::isSingleCommit(from_, to_); }
bool DiffRangeEnds::isCommitDiff() const { return DiffRange::isCommitDiff(from_, to_); }
bool DiffRangeEnds::hasNoCommits() const { return DiffRange::hasNoCommits(from_, to_); }

}  // namespace tolvan::ui
