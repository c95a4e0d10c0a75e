// The sync loop, the revision check, reading an unreadable workspace again,
// and the ways out of a conflict. Losing sides are always kept as copies on
// the box, so no choice here drops anybody's cards.

#include "TolvanUI/models/app/AppModel.h"

#include "TolvanCore/client/ErrorCodes.h"
#include "TolvanCore/git/GitWorktree.h"
#include "TolvanCore/text/ErrorWording.h"
#include "TolvanUI/models/banners/Banners.h"
#include "TolvanUI/models/cards/CardModel.h"
#include "TolvanUI/models/cards/RefreshesFromDisk.h"
#include "TolvanUI/models/runtime/Clock.h"
#include "TolvanUI/models/sync/WorkspaceList.h"
#include "TolvanUI/models/workspace/Workspace.h"
#include "TolvanUI/models/workspace/WorkspaceCard.h"

namespace tolvan::ui {
namespace {

constexpr auto kSyncTick = std::chrono::milliseconds(1500);

QString syncCopyBanner(const std::string& title) {
    return QStringLiteral("A copy is kept as \"%1\".").arg(QString::fromStdString(title));
}

}  // namespace

QCoro::Task<> AppModel::runSyncLoop(QPointer<AppModel> model, CancelToken token, Clock* clock) {
    for (std::int64_t tick = 0;;) {
        // Measured from the end of the previous tick: a slow save stretches the period.
        if (!co_await clock->sleep(kSyncTick, token)) co_return;
        if (!model || token.isCancelled()) co_return;
        if (model->syncHold_ == 0) {
            if (model->workspaceUnloaded_) co_await model->readAgain();
            else if (model->hasUnsavedChanges(model->currentInvestigation())) co_await model->saveWorkspace(false);
            else co_await model->checkRemoteWorkspace();
        }
        // The step in flight has finished; a cancelled loop ends only now.
        if (!model || token.isCancelled()) co_return;
        ++tick;
        if (tick % 4 == 0) co_await model->refreshFileCards(tick % 40 == 0);
    }
}

QCoro::Task<> AppModel::refreshFileCards(bool all) {
    co_await refreshChosenFileCards(all, {});
}

QCoro::Task<> AppModel::refreshFileCardsOf(std::set<std::string> repoIds) {
    if (repoIds.empty()) co_return;
    co_await refreshChosenFileCards(false, std::move(repoIds));
}

QCoro::Task<> AppModel::refreshChosenFileCards(bool all, std::set<std::string> repoIds) {
    QPointer<AppModel> self(this);
    const bool every = all || !workspace_->focusMode();
    const auto focused = workspace_->focusedId();
    const auto split = workspace_->splitId();
    std::vector<Uuid> chosen;
    for (const auto& card : workspace_->cards()) {
        if (!every && card->id() != focused && card->id() != split) continue;
        if (!repoIds.empty()) {
            // A worktree's root id names its checkout; the feed names the repository.
            const auto facts = card->model().fileFacts();
            if (!facts || !repoIds.contains(gitMainCheckoutPath(facts->rootId))) continue;
        }
        chosen.push_back(card->id());
    }
    for (const Uuid& id : chosen) {
        // Looked up again each time: a card may have left during the last refresh.
        if (!self) co_return;
        const auto card = workspace_->card(id);
        if (!card) continue;
        if (auto* file = dynamic_cast<RefreshesFromDisk*>(&card->model())) co_await file->refreshFromDisk();
    }
}

QCoro::Task<> AppModel::checkRemoteWorkspace() {
    QPointer<AppModel> self(this);
    if (syncConflict_ || syncHold_ != 0 || !target_) co_return;
    const std::uint64_t epoch = syncEpoch_;
    const auto known = revision_;
    auto request1 = 
        [id = *target_, known](TolvanClient& c) { return c.investigationRevision(id, known); };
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
        // runs on its own; the loop goes back to sleep and is stopped there.
        QCoro::Task<> leaving = leaveDeletedWorkspace();
    }
}

QCoro::Task<std::expected<Investigation, APIError>> AppModel::readOpenWorkspace() {
    QPointer<AppModel> self(this);
    std::optional<Uuid> id = target_;
    if (!id) {
        // The project list may have failed at the start; choosing needs it.
        if (projectList_->projectsFailed()) {
            const bool listed = co_await projectList_->loadProjects(true);  // the read's wording tells the failure
            if (!self) co_return std::unexpected(APIError("cancelled", ""));
            if (!listed) co_return std::unexpected(APIError("unavailable", "the box's projects could not be read"));
        }
        const auto chosen = co_await chooseWorkspace(projectList_->projectId());
        if (!self) co_return std::unexpected(APIError("cancelled", ""));
        if (!chosen) co_return std::unexpected(chosen.error());
        id = *chosen;
    }
    auto request2 = [id = *id](TolvanClient& c) { return c.investigation(id); };
    co_return co_await calls_.run(std::move(request2));
}

QCoro::Task<> AppModel::readAgain() {
    QPointer<AppModel> self(this);
    const std::uint64_t epoch = syncEpoch_;
    const auto read = co_await readOpenWorkspace();
    if (!self || syncEpoch_ != epoch || !workspaceUnloaded_) co_return;
    if (read) applyInvestigation(*read, read->id, true);
    else if (!ClientCalls::isCancelled(read.error())) setWorkspaceReadError(readFailureText(read.error()));
}

QCoro::Task<> AppModel::loadUnloadedWorkspace() {
    if (!workspaceUnloaded_) co_return;
    co_await readAgain();
}

QCoro::Task<std::expected<Investigation, APIError>> AppModel::keepCopy(Investigation source, std::string title) {
    QPointer<AppModel> self(this);
    if (!projectList_->projectId()) co_return std::unexpected(APIError("invalid", "This window has no project."));
    auto request3 = [title, p = *projectList_->projectId()](TolvanClient& c) {
        return c.createInvestigation(NewInvestigation{title, p});
    };
    auto created = co_await calls_.run(std::move(request3));
    if (!self) co_return std::unexpected(APIError("cancelled", ""));
    if (!created) co_return std::unexpected(created.error());
    source.id = created->id;
    source.title = title;
    source.revision = created->revision;
    source.project = projectList_->projectId();
    auto request4 = [source](TolvanClient& c) { return c.saveInvestigation(source); };
    co_return co_await calls_.run(std::move(request4));
}

QCoro::Task<bool> AppModel::keepCardsInNewWorkspace(Investigation snapshot, std::uint64_t epoch) {
    QPointer<AppModel> self(this);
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
    banners_->setBanner(QString::fromStdString(title) +
              QStringLiteral(" was deleted on another device. The cards here are kept in a new one by that name."));
    co_await workspaceList_->refresh();
    co_return true;
}

QCoro::Task<> AppModel::reloadRemoteWorkspace() {
    QPointer<AppModel> self(this);
    if (syncHold_ != 0) {
        banners_->setBanner(QString::fromUtf8(kLoadingText));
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
        banners_->showErrorBanner("Not reloaded. The cards here could not be kept: " + wording.sentence, wording.details);
        co_return;
    }
    const auto read = co_await readOpenWorkspace();
    if (!self) co_return;
    if (!read) {
        banners_->report(read.error());
        co_return;
    }
    if (syncEpoch_ != epoch || syncHold_ != 0 || !target || target_ != target || read->id != *target) {
        banners_->setBanner(QString::fromUtf8(kLoadingText));
        co_return;
    }
    applyRemoteInvestigation(*read);
    setSyncConflict(false);
    banners_->setBanner(syncCopyBanner(copyTitle));
    co_await workspaceList_->refresh();
}

QCoro::Task<> AppModel::overwriteRemoteWorkspace() {
    QPointer<AppModel> self(this);
    if (syncHold_ != 0) {
        banners_->setBanner(QString::fromUtf8(kLoadingText));
        co_return;
    }
    const std::uint64_t epoch = syncEpoch_;
    const auto read = co_await readOpenWorkspace();
    if (!self) co_return;
    if (!read) {
        banners_->report(read.error());
        co_return;
    }
    if (syncEpoch_ != epoch || syncHold_ != 0) {
        banners_->setBanner(QString::fromUtf8(kLoadingText));
        co_return;
    }
    // The other device's cards stay on the box in a copy of their own.
    const std::string copyTitle = read->title + " (other device)";
    const auto copy = co_await keepCopy(*read, copyTitle);
    if (!self) co_return;
    if (!copy) {
        if (ClientCalls::isCancelled(copy.error())) co_return;
        const ErrorWording wording(copy.error().code, copy.error().message);
        banners_->showErrorBanner("Not overwritten. The other device's cards could not be kept: " + wording.sentence,
                        wording.details);
        co_return;
    }
    if (syncEpoch_ != epoch || syncHold_ != 0) {
        banners_->setBanner(QString::fromUtf8(kLoadingText));
        co_return;
    }
    setRevision(read->revision);
    setSyncConflict(false);
    banners_->setBanner(syncCopyBanner(copyTitle));
    co_await saveWorkspace(false);
}

QCoro::Task<> AppModel::retryWorkspaceRead() {
    QPointer<AppModel> self(this);
    if (syncHold_ != 0) {
        banners_->setBanner(QString::fromUtf8(kLoadingText));
        co_return;
    }
    co_await loadUnloadedWorkspace();
    if (self && workspaceUnloaded_) banners_->setBanner(QStringLiteral("Still cannot read the workspace."));
}

}  // namespace tolvan::ui
