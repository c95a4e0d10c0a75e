/*
 * Reads a path's conflict sides through the client and keeps them by path, with loading_ turning
 * away a second call while the first is waiting.
 */
#include "TolvanUI/models/diff/DiffConflicts.h"

#include <QPointer>

#include "TolvanCore/client/TolvanGitActionClient.h"
#include "TolvanUI/models/runtime/SetIfChanged.h"

namespace tolvan::ui {

DiffConflicts::DiffConflicts(ClientCalls calls, const std::string& repoID, QObject* parent)
    : QObject(parent), calls_(std::move(calls)), repoID_(repoID) {}

void DiffConflicts::setMarkersShown(const std::string& path, bool shown) {
    std::set<std::string> next = markersShown_;
    if (shown) next.insert(path);
    else next.erase(path);
    setIfChanged(this, markersShown_, std::move(next), &DiffConflicts::changed);
}

QCoro::Task<> DiffConflicts::load(std::string path) {
    if (conflicts_.contains(path) || loading_.contains(path)) co_return;
    QPointer<DiffConflicts> self(this);
    loading_.insert(path);
    auto read = [repo = repoID_, path](TolvanGitActionClient& c) { return c.conflict(repo, path); };
    auto answer = co_await calls_.run(std::move(read));
    if (!self) co_return;
    // The mark goes before the failure check, so that a path whose read failed can be asked for
    // again; left in loading_, it would be turned away by each later load().
    loading_.erase(path);
    if (!answer) co_return;  // the panel has no sides to show
    conflicts_[path] = std::move(*answer);
    Q_EMIT changed();
}

void DiffConflicts::clear() {
    conflicts_.clear();
    Q_EMIT changed();
}

}  // namespace tolvan::ui
