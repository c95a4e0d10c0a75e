// The sync loop, the revision check, reading an unreadable workspace again or
// starting empty beside it, and the ways out of a conflict. Losing sides are always kept as copies on
// the box, so no choice here drops anybody's cards.

#include "TolvanUI/models/sync/WorkspaceSync.h"

#include <chrono>

#include "TolvanCore/base/ErrorCodes.h"
#include "TolvanCore/base/ErrorWording.h"
#include "TolvanUI/models/banners/Banners.h"
#include "TolvanUI/models/projects/ProjectList.h"
#include "TolvanUI/models/runtime/Clock.h"
#include "TolvanUI/models/sync/WorkspaceList.h"
#include "TolvanUI/models/workspace/Workspace.h"

namespace tolvan::ui {
namespace {

constexpr auto kSyncTick = std::chrono::milliseconds(1500);

QString syncCopyBanner(const std::string& title) {
    return QStringLiteral("A copy is kept as \"%1\".").arg(QString::fromStdString(title));
}

}  // namespace

QCoro::Task<> WorkspaceSync::runSyncLoop(QPointer<WorkspaceSync> sync, CancelToken token, Clock* clock) {
    for (std::int64_t tick = 0;;) {
        // Measured from the end of the previous tick: a slow save stretches the period.
        if (!co_await clock->sleep(kSyncTick, token)) co_return;
        if (!sync || token.isCancelled()) co_return;
        if (sync->syncHold_ == 0) {
            if (sync->workspaceUnloaded_) co_await sync->readAgain();
            else if (sync->hasUnsavedChanges(sync->currentInvestigation())) co_await sync->saveWorkspace(false);
            else co_await sync->checkRemoteWorkspace();
        }
        // The step in flight has finished; a cancelled loop ends only now.
        if (!sync || token.isCancelled()) co_return;
        ++tick;
        if (tick % 4 == 0) co_await sync->window_.refreshFileCards(tick % 40 == 0);
    }
}

QCoro::Task<> WorkspaceSync::checkRemoteWorkspace() {
    QPointer<WorkspaceSync> self(this);
    if (syncConflict_ || syncHold_ != 0 || !target_) co_return;
    const std::uint64_t epoch = syncEpoch_;
    const auto known = revision_;
    auto request1 = [id = *target_, known](TolvanClient& c) { return c.investigationRevision(id, known); };
    auto answer = co_await calls_.run(std::move(request1));
    if (!self || syncEpoch_ != epoch) co_return;
    if (answer) {
        if (!*answer || syncHold_ != 0 || (*answer)->revision == revision_) co_return;
        // With changes here the next save meets the box's refusal and the
        // conflict bar lets the user choose.
        if (!hasUnsavedChanges(currentInvestigation())) applyRemoteInvestigation(**answer);
        co_return;
    }
    if (answer.error().code == notFoundCode) {
        // Leaving switches the workspace, which stops this loop and waits for
        // it: run inside the loop's own step it would wait for itself. It
        // runs on its own (the receiver starts it and does not wait); the
        // loop goes back to sleep and is stopped there.
        Q_EMIT deletedElsewhere();
    }
}

QCoro::Task<std::expected<Investigation, APIError>> WorkspaceSync::readOpenWorkspace() {
    QPointer<WorkspaceSync> self(this);
    std::optional<Uuid> id = target_;
    if (!id) {
        // The project list may have failed at the start; choosing needs it.
        if (projects_.projectsFailed()) {
            const bool listed = co_await projects_.loadProjects(true);  // the read's wording tells the failure
            if (!self) co_return std::unexpected(APIError(std::string(cancelledCode), ""));
            if (!listed)
                co_return std::unexpected(
                    APIError(std::string(unavailableCode), "the box's projects could not be read"));
        }
        const auto chosen = co_await chooseWorkspace(projects_.projectId());
        if (!self) co_return std::unexpected(APIError(std::string(cancelledCode), ""));
        if (!chosen) co_return std::unexpected(chosen.error());
        id = *chosen;
    }
    auto request2 = [id = *id](TolvanClient& c) { return c.investigation(id); };
    co_return co_await calls_.run(std::move(request2));
}

QCoro::Task<> WorkspaceSync::readAgain() {
    QPointer<WorkspaceSync> self(this);
    const std::uint64_t epoch = syncEpoch_;
    const auto read = co_await readOpenWorkspace();
    if (!self || syncEpoch_ != epoch || !workspaceUnloaded_) co_return;
    if (read) applyInvestigation(*read, read->id, true);
    else if (!ClientCalls::isCancelled(read.error())) setWorkspaceReadError(readFailureText(read.error()));
}

QCoro::Task<> WorkspaceSync::loadUnloadedWorkspace() {
    if (!workspaceUnloaded_) co_return;
    co_await readAgain();
}

QCoro::Task<std::expected<Investigation, APIError>> WorkspaceSync::keepCopy(Investigation source, std::string title) {
    QPointer<WorkspaceSync> self(this);
    if (!projects_.projectId())
        co_return std::unexpected(APIError(std::string(invalidCode), "This window has no project."));
    auto request3 = [title, p = *projects_.projectId()](TolvanClient& c) {
        return c.createInvestigation(NewInvestigation{title, p});
    };
    auto created = co_await calls_.run(std::move(request3));
    if (!self) co_return std::unexpected(APIError(std::string(cancelledCode), ""));
    if (!created) co_return std::unexpected(created.error());
    source.id = created->id;
    source.title = title;
    source.revision = created->revision;
    source.project = projects_.projectId();
    auto request4 = [source](TolvanClient& c) { return c.saveInvestigation(source); };
    co_return co_await calls_.run(std::move(request4));
}

QCoro::Task<bool> WorkspaceSync::keepCardsInNewWorkspace(Investigation snapshot, std::uint64_t epoch) {
    QPointer<WorkspaceSync> self(this);
    const std::string title = snapshot.title;
    const auto kept = co_await keepCopy(snapshot, title);
    if (!self || !kept) co_return false;
    if (syncEpoch_ != epoch) co_return true;
    setTarget(kept->id);
    workspaceId_ = kept->id;
    setRevision(kept->revision);
    rememberOpenWorkspace();
    snapshot.id = kept->id;
    snapshot.revision = kept->revision;
    markSaved(snapshot);
    setSavedAt(wallNow());
    banners_.setBanner(
        QString::fromStdString(title) +
        QStringLiteral(" was deleted on another device. The cards here are kept in a new one by that name."));
    co_await list_.refresh();
    co_return true;
}

QCoro::Task<> WorkspaceSync::reloadRemoteWorkspace() {
    QPointer<WorkspaceSync> self(this);
    if (syncHold_ != 0) {
        banners_.setBanner(QString::fromUtf8(kLoadingText));
        co_return;
    }
    const std::uint64_t epoch = syncEpoch_;
    const std::optional<Uuid> target = target_;
    // The cards dropped here stay on the box in a copy of their own.
    const Investigation mine = currentInvestigation();
    const std::string copyTitle = mine.title + " (this device)";
    const auto copy = co_await keepCopy(mine, copyTitle);
    if (!self) co_return;
    if (!copy) {
        if (ClientCalls::isCancelled(copy.error())) co_return;
        const ErrorWording wording(copy.error().code, copy.error().message);
        banners_.showErrorBanner("Not reloaded. The cards here could not be kept: " + wording.sentence,
                                 wording.details);
        co_return;
    }
    const auto read = co_await readOpenWorkspace();
    if (!self) co_return;
    if (!read) {
        banners_.report(read.error());
        co_return;
    }
    if (syncEpoch_ != epoch || syncHold_ != 0 || !target || target_ != target || read->id != *target) {
        banners_.setBanner(QString::fromUtf8(kLoadingText));
        co_return;
    }
    applyRemoteInvestigation(*read);
    setSyncConflict(false);
    banners_.setBanner(syncCopyBanner(copyTitle));
    co_await list_.refresh();
}

QCoro::Task<> WorkspaceSync::overwriteRemoteWorkspace() {
    QPointer<WorkspaceSync> self(this);
    if (syncHold_ != 0) {
        banners_.setBanner(QString::fromUtf8(kLoadingText));
        co_return;
    }
    const std::uint64_t epoch = syncEpoch_;
    const auto read = co_await readOpenWorkspace();
    if (!self) co_return;
    if (!read) {
        banners_.report(read.error());
        co_return;
    }
    if (syncEpoch_ != epoch || syncHold_ != 0) {
        banners_.setBanner(QString::fromUtf8(kLoadingText));
        co_return;
    }
    // The other device's cards stay on the box in a copy of their own.
    const std::string copyTitle = read->title + " (other device)";
    const auto copy = co_await keepCopy(*read, copyTitle);
    if (!self) co_return;
    if (!copy) {
        if (ClientCalls::isCancelled(copy.error())) co_return;
        const ErrorWording wording(copy.error().code, copy.error().message);
        banners_.showErrorBanner("Not overwritten. The other device's cards could not be kept: " + wording.sentence,
                                 wording.details);
        co_return;
    }
    if (syncEpoch_ != epoch || syncHold_ != 0) {
        banners_.setBanner(QString::fromUtf8(kLoadingText));
        co_return;
    }
    setRevision(read->revision);
    setSyncConflict(false);
    banners_.setBanner(syncCopyBanner(copyTitle));
    co_await saveWorkspace(false);
}

QCoro::Task<> WorkspaceSync::retryWorkspaceRead() {
    QPointer<WorkspaceSync> self(this);
    if (syncHold_ != 0) {
        banners_.setBanner(QString::fromUtf8(kLoadingText));
        co_return;
    }
    co_await loadUnloadedWorkspace();
    if (self && workspaceUnloaded_) banners_.setBanner(QStringLiteral("Still cannot read the workspace."));
}

QCoro::Task<> WorkspaceSync::startEmptyWorkspace() {
    QPointer<WorkspaceSync> self(this);
    if (!workspaceUnloaded_ || !target_ || syncHold_ != 0) co_return;
    HoldGuard hold(this);
    const std::uint64_t epoch = syncEpoch_;
    // The unreadable workspace stays on the box untouched (a newer version may
    // be able to read it); the cards open here go into a new one.
    const Investigation snapshot = currentInvestigation();
    const std::string copyTitle = title_.value_or("Untitled") + " (started empty)";
    const auto copy = co_await keepCopy(snapshot, copyTitle);
    if (!self) co_return;
    if (!copy) {
        if (ClientCalls::isCancelled(copy.error())) co_return;
        const ErrorWording wording(copy.error().code, copy.error().message);
        banners_.showErrorBanner("The box did not take it. Try again.", wording.details.value_or(wording.sentence));
        co_return;
    }
    if (syncEpoch_ != epoch || !workspaceUnloaded_) co_return;
    Investigation sent = snapshot;
    sent.id = copy->id;
    sent.title = copyTitle;
    sent.revision = copy->revision;
    setTarget(copy->id);
    workspaceId_ = copy->id;
    setTitle(copyTitle);
    setRevision(copy->revision);
    rememberOpenWorkspace();
    markSaved(sent);
    setSavedAt(wallNow());
    workspaceUnloaded_ = false;
    setWorkspaceReadError(std::nullopt);
    banners_.setBanner(QStringLiteral("Started empty in \"%1\". The workspace the box held is kept as it was.")
                           .arg(QString::fromStdString(copyTitle)));
    co_await list_.refresh();
}

}  // namespace tolvan::ui
