/*
 * Holds the running flag up around a single commit load, so runningChanged fires at the start and
 * again once the load ends, whether or not it succeeded.
 */
#include "TolvanUI/models/diff/CommitRetry.h"

#include <QPointer>

#include "TolvanUI/models/diff/DiffCardModel.h"
#include "TolvanUI/models/runtime/SetIfChanged.h"

namespace tolvan::ui {

QCoro::Task<> CommitRetry::retry(DiffCardModel& diff) {
    if (running_) co_return;
    QPointer<CommitRetry> self(this);
    setIfChanged(this, running_, true, &CommitRetry::runningChanged);
    co_await diff.loadCommits();
    // The retry may be destroyed during the await, and its members are gone with it.
    if (!self) co_return;
    setIfChanged(this, running_, false, &CommitRetry::runningChanged);
}

}  // namespace tolvan::ui
