/*
 * Keeps the open workspace in step with the one on the box and carries out the user's choice when
 * the two part ways. A timed loop does at most one sync job per tick; the conflict and recovery
 * methods each take one choice from start to end. They meet in the state of the sync: a hold keeps
 * work from starting, a changed epoch makes a coroutine drop what it was doing, and the revision
 * names the box state the local cards build on. The choices share one order: store a side through
 * keepCopy, test the state again, and only then replace or overwrite.
 */
#include "TolvanUI/models/sync/WorkspaceSyncLoop.h"

#include <chrono>

#include "TolvanCore/base/ErrorCodes.h"
#include "TolvanCore/base/ErrorWording.h"
#include "TolvanCore/client/TolvanWorkspaceClient.h"
#include "TolvanUI/models/banners/Banners.h"
#include "TolvanUI/models/projects/ProjectList.h"
#include "TolvanUI/models/runtime/Clock.h"
#include "TolvanUI/models/sync/WorkspaceApply.h"
#include "TolvanUI/models/sync/WorkspaceList.h"
#include "TolvanUI/models/sync/WorkspaceSync.h"
#include "TolvanUI/models/workspace/SavedState.h"
#include "TolvanUI/models/workspace/Workspace.h"

namespace tolvan::ui {
namespace {

constexpr auto kSyncTick = std::chrono::milliseconds(1500);
// Saves of the reload's copy made at most while edits keep coming in during
// each: a card whose body changed by itself would otherwise hold it forever.
constexpr int kCopyRoundsAtMost = 4;

QString syncCopyBanner(const std::string& title) {
    return QStringLiteral("A copy is kept as \"%1\".").arg(QString::fromStdString(title));
}

}  // namespace

WorkspaceSyncLoop::WorkspaceSyncLoop(WorkspaceSync& sync) : sync_(sync) {}

// Static and given a weak pointer, so the coroutine does not need the sync or its loop object to
// stay alive. The sleep comes first, so nothing is synced before 1500 ms have passed, and pointer
// and token are looked at again before the sync is used after an await.
QCoro::Task<> WorkspaceSyncLoop::run(QPointer<WorkspaceSync> sync, CancelToken token, Clock* clock) {
    for (std::int64_t tick = 0;;) {
        // Measured from the end of the previous tick: a slow save stretches the period.
        if (!co_await clock->sleep(kSyncTick, token)) co_return;
        if (!sync || token.isCancelled()) co_return;
        // A held sync skips its job for this tick, but the tick still counts and the file cards
        // are still refreshed when their turn comes.
        if (sync->syncHold_ == 0) {
            // The order matters: an unloaded workspace is read before a save is considered, so the
            // tick does not save over content that never arrived here. The box is asked for newer
            // work only when nothing here is unsaved.
            if (sync->workspaceUnloaded_) co_await sync->loop().readAgain();
            else if (sync->hasUnsavedChanges(sync->currentInvestigation())) co_await sync->saveWorkspace(false);
            else {
                co_await sync->loop().checkRemoteWorkspace();
                // A save shows only its own row: on the first tick the cards
                // rest, the list is read once for what other windows saved.
                if (sync && !token.isCancelled() && sync->syncHold_ == 0 && sync->list_.behind())
                    co_await sync->list_.refresh();
            }
        }
        // The step in flight has finished; a cancelled loop ends only now.
        if (!sync || token.isCancelled()) co_return;
        ++tick;
        // With 1500 ms per tick this runs about every 6 seconds, and passes true about once a
        // minute: ticks 4 to 36 give false, tick 40 gives true.
        if (tick % 4 == 0) co_await sync->window_.refreshFileCards(tick % 40 == 0);
    }
}

QCoro::Task<> WorkspaceSyncLoop::checkRemoteWorkspace() {
    QPointer<WorkspaceSync> self(&sync_);
    // An open conflict stops the check, so the other side is not applied before the user has
    // chosen. Without a target there is no workspace to ask about.
    if (sync_.syncConflict_ || sync_.syncHold_ != 0 || !sync_.target_) co_return;
    const std::uint64_t epoch = sync_.syncEpoch_;
    const auto known = sync_.revision_;
    auto askNewerRevision = [id = *sync_.target_, known](TolvanWorkspaceClient& c) {
        return c.investigationRevision(id, known);
    };
    auto answer = co_await sync_.calls_.run(std::move(askNewerRevision));
    if (!self || sync_.syncEpoch_ != epoch) co_return;
    if (answer) {
        // An empty answer means the box has nothing newer than the revision sent. The compare uses
        // the current revision, not the one sent, because a save may have finished during the
        // await: asked with 7, own save moves to 8, the answer says 8, and there is nothing to
        // apply.
        if (!*answer || sync_.syncHold_ != 0 || (*answer)->revision == sync_.revision_) co_return;
        // With changes here the next save meets the box's refusal and the
        // conflict bar lets the user choose.
        if (!sync_.hasUnsavedChanges(sync_.currentInvestigation())) sync_.apply().applyRemoteInvestigation(**answer);
        co_return;
    }
    // Other errors end here without a banner; a later tick simply asks again.
    if (answer.error().code == notFoundCode) {
        // Leaving switches the workspace, which stops this loop and waits for
        // it: run inside the loop's own step it would wait for itself. It
        // runs on its own (the receiver starts it and does not wait); the
        // loop goes back to sleep and is stopped there.
        Q_EMIT sync_.deletedElsewhere();
    }
}

// Reads the target if there is one, otherwise lets the sync choose a workspace from the project
// first. The chosen id is not made the target here: callers learn it from the id of the
// investigation they get back.
QCoro::Task<std::expected<Investigation, APIError>> WorkspaceSyncLoop::readOpenWorkspace() {
    QPointer<WorkspaceSync> self(&sync_);
    std::optional<Uuid> id = sync_.target_;
    if (!id) {
        // The project list may have failed at the start; choosing needs it.
        if (sync_.projects_.projectsFailed()) {
            const bool listed = co_await sync_.projects_.loadProjects(true);  // the read's wording tells the failure
            if (!self) co_return std::unexpected(APIError(std::string(cancelledCode), ""));
            if (!listed)
                co_return std::unexpected(
                    APIError(std::string(unavailableCode), "the box's projects could not be read"));
        }
        const auto chosen = co_await sync_.chooseWorkspace(sync_.projects_.projectId());
        if (!self) co_return std::unexpected(APIError(std::string(cancelledCode), ""));
        if (!chosen) co_return std::unexpected(chosen.error());
        id = *chosen;
    }
    auto readWorkspace = [id = *id](TolvanWorkspaceClient& c) { return c.investigation(id); };
    co_return co_await sync_.calls_.run(std::move(readWorkspace));
}

QCoro::Task<> WorkspaceSyncLoop::readAgain() {
    QPointer<WorkspaceSync> self(&sync_);
    const std::uint64_t epoch = sync_.syncEpoch_;
    const auto read = co_await readOpenWorkspace();
    // The flag is tested again because another read may have loaded the workspace during this
    // await; applying a second answer would replace cards already in use.
    if (!self || sync_.syncEpoch_ != epoch || !sync_.workspaceUnloaded_) co_return;
    if (read) sync_.apply().applyInvestigation(*read, read->id, true);
    else if (!ClientCalls::isCancelled(read.error()))
        sync_.setWorkspaceReadError(WorkspaceSync::readFailureText(read.error()));
}

QCoro::Task<> WorkspaceSyncLoop::loadUnloadedWorkspace() {
    if (!sync_.workspaceUnloaded_) co_return;
    co_await readAgain();
}

// Stores a workspace on the box in two calls: the first creates an entry and yields its id and
// revision, the second saves the cards under them. The source is taken by value, so it can be
// given the new identity while the caller's stays as it was. The answer of the save is returned
// because its revision is the one a further save must build on.
QCoro::Task<std::expected<Investigation, APIError>> WorkspaceSyncLoop::keepCopy(Investigation source,
                                                                                std::string title) {
    QPointer<WorkspaceSync> self(&sync_);
    if (!sync_.projects_.projectId())
        co_return std::unexpected(APIError(std::string(invalidCode), "This window has no project."));
    auto createCopy = [title, p = *sync_.projects_.projectId()](TolvanWorkspaceClient& c) {
        return c.createInvestigation(NewInvestigation{title, p});
    };
    auto created = co_await sync_.calls_.run(std::move(createCopy));
    if (!self) co_return std::unexpected(APIError(std::string(cancelledCode), ""));
    if (!created) co_return std::unexpected(created.error());
    source.id = created->id;
    source.title = title;
    source.revision = created->revision;
    source.project = sync_.projects_.projectId();
    auto saveCopy = [source](TolvanWorkspaceClient& c) { return c.saveInvestigation(source); };
    co_return co_await sync_.calls_.run(std::move(saveCopy));
}

// Returns whether the cards are stored on the box, not whether this window moved to the new
// workspace. False covers a failed copy and a sync that is gone.
QCoro::Task<bool> WorkspaceSyncLoop::keepCardsInNewWorkspace(Investigation snapshot, std::uint64_t epoch) {
    QPointer<WorkspaceSync> self(&sync_);
    const std::string title = snapshot.title;
    const auto kept = co_await keepCopy(snapshot, title);
    if (!self || !kept) co_return false;
    // The copy exists, so the answer is true, but the window has moved on meanwhile and its target
    // must not be switched back to this one.
    if (sync_.syncEpoch_ != epoch) co_return true;
    sync_.setTarget(kept->id);
    sync_.workspaceId_ = kept->id;
    sync_.setRevision(kept->revision);
    sync_.rememberOpenWorkspace();
    // What is marked as saved is the snapshot that was sent, under its new id and revision, and
    // not the cards as they are now: those may have changed during the save.
    snapshot.id = kept->id;
    snapshot.revision = kept->revision;
    sync_.markSaved(snapshot);
    sync_.setSavedAt(sync_.wallNow());
    sync_.banners_.setBanner(
        QString::fromStdString(title) +
        QStringLiteral(" was deleted on another device. The cards here are kept in a new one by that name."));
    co_await sync_.list_.refresh();
    co_return true;
}

// Gives up the cards here for those of the box. Until the final apply every exit leaves the cards
// on screen as they are, so a failure on the way costs at most an extra copy on the box.
QCoro::Task<> WorkspaceSyncLoop::reloadRemoteWorkspace() {
    QPointer<WorkspaceSync> self(&sync_);
    if (sync_.syncHold_ != 0) {
        sync_.banners_.setBanner(QString::fromUtf8(WorkspaceSync::kLoadingText));
        co_return;
    }
    const std::uint64_t epoch = sync_.syncEpoch_;
    const std::optional<Uuid> target = sync_.target_;
    // The cards dropped here stay on the box in a copy of their own.
    const Investigation mine = sync_.currentInvestigation();
    const std::string copyTitle = mine.title + " (this device)";
    // Captures this, so it may be called only after self has been checked. A cancelled call shows
    // nothing.
    const auto notKept = [this](const APIError& error) {
        if (ClientCalls::isCancelled(error)) return;
        const ErrorWording wording(error.code, error.message);
        sync_.banners_.showErrorBanner("Not reloaded. The cards here could not be kept: " + wording.sentence,
                                       wording.details);
    };
    const auto copy = co_await keepCopy(mine, copyTitle);
    if (!self) co_return;
    if (!copy) {
        notKept(copy.error());
        co_return;
    }
    const auto read = co_await readOpenWorkspace();
    if (!self) co_return;
    if (!read) {
        sync_.banners_.report(read.error());
        co_return;
    }
    // Without a target the read may have chosen a workspace by itself, so both the target and the
    // id that came back must match the one this reload began with.
    if (sync_.syncEpoch_ != epoch || sync_.syncHold_ != 0 || !target || sync_.target_ != target ||
        read->id != *target) {
        sync_.banners_.setBanner(QString::fromUtf8(WorkspaceSync::kLoadingText));
        co_return;
    }
    // The cards took keys while the copy was made and the box read: what was
    // typed meanwhile goes into the copy too before they are replaced.
    Investigation kept = *copy;
    Investigation sent = mine;
    for (int round = 0;; ++round) {
        Investigation now = sync_.currentInvestigation();
        // Round 0 compares with the first copy, later rounds with the last one sent. If the cards
        // differ in rounds 0 to 3 they are saved each time, four saves in all; if they still
        // differ in round 4 the reload gives up.
        if (!SavedState::of(sent).changedBy(now, sync_.carriedIds())) break;
        if (round == kCopyRoundsAtMost) {
            sync_.banners_.setBanner(QStringLiteral("Not reloaded: the cards here kept changing. Try again."));
            co_return;
        }
        // The cards are current, but the identity is that of the copy: with the open workspace's
        // own id this save would go there instead. The revision comes from the latest save of the
        // copy and moves on with each round.
        now.id = kept.id;
        now.title = copyTitle;
        now.revision = kept.revision;
        now.project = kept.project;
        auto request = [now](TolvanWorkspaceClient& c) { return c.saveInvestigation(now); };
        auto resaved = co_await sync_.calls_.run(std::move(request));
        if (!self) co_return;
        if (!resaved) {
            notKept(resaved.error());
            co_return;
        }
        kept = *resaved;
        sent = std::move(now);
        if (sync_.syncEpoch_ != epoch || sync_.syncHold_ != 0 || sync_.target_ != target) {
            sync_.banners_.setBanner(QString::fromUtf8(WorkspaceSync::kLoadingText));
            co_return;
        }
    }
    // There is no await between the last compare and this line, so on the GUI thread no edit can
    // slip in that the copy lacks. An await added here would break that.
    sync_.apply().applyRemoteInvestigation(*read);
    sync_.setSyncConflict(false);
    sync_.banners_.setBanner(syncCopyBanner(copyTitle));
    co_await sync_.list_.refresh();
}

// Puts the cards here over those of the box, after the box's version has been stored as a copy.
// The read comes first because it supplies both the cards to copy and the revision to build on.
QCoro::Task<> WorkspaceSyncLoop::overwriteRemoteWorkspace() {
    QPointer<WorkspaceSync> self(&sync_);
    if (sync_.syncHold_ != 0) {
        sync_.banners_.setBanner(QString::fromUtf8(WorkspaceSync::kLoadingText));
        co_return;
    }
    const std::uint64_t epoch = sync_.syncEpoch_;
    const auto read = co_await readOpenWorkspace();
    if (!self) co_return;
    if (!read) {
        sync_.banners_.report(read.error());
        co_return;
    }
    if (sync_.syncEpoch_ != epoch || sync_.syncHold_ != 0) {
        sync_.banners_.setBanner(QString::fromUtf8(WorkspaceSync::kLoadingText));
        co_return;
    }
    // The other device's cards stay on the box in a copy of their own.
    const std::string copyTitle = read->title + " (other device)";
    const auto copy = co_await keepCopy(*read, copyTitle);
    if (!self) co_return;
    if (!copy) {
        if (ClientCalls::isCancelled(copy.error())) co_return;
        const ErrorWording wording(copy.error().code, copy.error().message);
        sync_.banners_.showErrorBanner(
            "Not overwritten. The other device's cards could not be kept: " + wording.sentence, wording.details);
        co_return;
    }
    if (sync_.syncEpoch_ != epoch || sync_.syncHold_ != 0) {
        sync_.banners_.setBanner(QString::fromUtf8(WorkspaceSync::kLoadingText));
        co_return;
    }
    // Taking over the revision that was read lets the save below build on it instead of being
    // refused: with 5 here and 8 on the box, the save now goes out on 8. If the box has moved to 9
    // meanwhile, the save is still based on 8, the version that was copied.
    sync_.setRevision(read->revision);
    sync_.setSyncConflict(false);
    sync_.banners_.setBanner(syncCopyBanner(copyTitle));
    co_await sync_.saveWorkspace(false);
}

QCoro::Task<> WorkspaceSyncLoop::retryWorkspaceRead() {
    QPointer<WorkspaceSync> self(&sync_);
    if (sync_.syncHold_ != 0) {
        sync_.banners_.setBanner(QString::fromUtf8(WorkspaceSync::kLoadingText));
        co_return;
    }
    co_await loadUnloadedWorkspace();
    // The read returns no result, so success is told by the flag: still unloaded means it did not
    // work.
    if (self && sync_.workspaceUnloaded_) sync_.banners_.setBanner(QStringLiteral("Still cannot read the workspace."));
}

QCoro::Task<> WorkspaceSyncLoop::startEmptyWorkspace() {
    QPointer<WorkspaceSync> self(&sync_);
    if (!sync_.workspaceUnloaded_ || !sync_.target_ || sync_.syncHold_ != 0) co_return;
    // Keeps the loop from reading or saving while the new workspace is made, and ends with the
    // coroutine on whichever path it leaves.
    WorkspaceSync::HoldGuard hold(&sync_);
    const std::uint64_t epoch = sync_.syncEpoch_;
    // The unreadable workspace stays on the box untouched (a newer version may
    // be able to read it); the cards open here go into a new one.
    const Investigation snapshot = sync_.currentInvestigation();
    const std::string copyTitle = sync_.title_.value_or("Untitled") + " (started empty)";
    const auto copy = co_await keepCopy(snapshot, copyTitle);
    if (!self) co_return;
    if (!copy) {
        if (ClientCalls::isCancelled(copy.error())) co_return;
        const ErrorWording wording(copy.error().code, copy.error().message);
        sync_.banners_.showErrorBanner("The box did not take it. Try again.",
                                       wording.details.value_or(wording.sentence));
        co_return;
    }
    if (sync_.syncEpoch_ != epoch || !sync_.workspaceUnloaded_) co_return;
    // From here to the cleared flag nothing is awaited, so a tick cannot see the new target with
    // the old revision or title. Clearing the flag lets the ticks save again, now into the new
    // workspace.
    Investigation sent = snapshot;
    sent.id = copy->id;
    sent.title = copyTitle;
    sent.revision = copy->revision;
    sync_.setTarget(copy->id);
    sync_.workspaceId_ = copy->id;
    sync_.setTitle(copyTitle);
    sync_.setRevision(copy->revision);
    sync_.rememberOpenWorkspace();
    sync_.markSaved(sent);
    sync_.setSavedAt(sync_.wallNow());
    sync_.workspaceUnloaded_ = false;
    sync_.setWorkspaceReadError(std::nullopt);
    sync_.banners_.setBanner(QStringLiteral("Started empty in \"%1\". The workspace the box held is kept as it was.")
                                 .arg(QString::fromStdString(copyTitle)));
    co_await sync_.list_.refresh();
}

}  // namespace tolvan::ui
