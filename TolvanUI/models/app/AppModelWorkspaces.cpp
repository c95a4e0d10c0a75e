// Opening, starting, renaming and deleting saved workspaces. Operations that
// replace the open workspace hold the model weakly and raise the hold for
// their whole run; the hold guard lowers it and restarts the loop on every
// way out.

#include "TolvanUI/models/app/AppModel.h"

#include "TolvanCore/text/ErrorWording.h"
#include "TolvanCore/text/UnicodeText.h"
#include "TolvanUI/models/banners/Banners.h"
#include "TolvanUI/models/recent/RecentItems.h"
#include "TolvanUI/models/sync/WorkspaceList.h"
#include "TolvanUI/models/workspace/Workspace.h"
#include "TolvanUI/models/workspace/WorkspaceCard.h"

namespace tolvan::ui {

// The wording depends on why the save failed: a conflict with the box's version, or no answer from
// it.
void AppModel::showNotSwitched() {
    banners_->setBanner(QString::fromUtf8(syncConflict_ ? kNotSavedConflictText : kNotSavedNoAnswerText));
}

// Returns true only when the workspace was read and applied. False covers a failure, a refusal and
// an id that is already open. It checks syncHold_ and raises its own hold, so callers in this
// class must not hold one themselves, or they would be turned away with the loading banner. Once
// the staged edits are answered, the callback starts the whole call again and repeats the checks.
QCoro::Task<bool> AppModel::openWorkspace(Uuid id, bool saveFirst) {
    QPointer<AppModel> self(this);
    if (target_ == id) co_return false;
    const bool free = workspace_->askAboutStagedEdits(QStringLiteral("opening another workspace"), [self, id, saveFirst] {
        if (self) self->openWorkspace(id, saveFirst);
    });
    if (!free) co_return false;
    if (syncHold_ != 0) {
        banners_->setBanner(QString::fromUtf8(kLoadingText));
        co_return false;
    }
    HoldGuard hold(this);
    co_await stopSyncLoop();
    if (!self) co_return false;
    // Set right after the loop stopped, so success and failure below both bring it back.
    hold.restartLoopOnExit();

    std::optional<std::pair<Uuid, std::optional<std::int64_t>>> blank;
    if (saveFirst) {
        const bool saved = co_await saveWorkspace(true);
        if (!self) co_return false;
        if (!saved) {
            showNotSwitched();
            co_return false;
        }
        // Noted now, because after applyInvestigation the members no longer stand for the
        // workspace being left. It is dropped only after the new one is applied; a failed read
        // leaves it open and stored.
        if (isBlankWorkspace()) blank = std::pair(*target_, revision_);
    }
    auto request1 = [id](TolvanClient& c) { return c.investigation(id); };
    auto read = co_await calls_.run(std::move(request1));
    if (!self) co_return false;
    if (!read) {
        banners_->report(read.error());
        co_return false;
    }
    applyInvestigation(*read, id, false);
    recent_->record(WorkspaceRules::workspaceRecentItem(*read, wallNow()));
    if (blank) co_await dropBlankWorkspace(blank->first, blank->second);
    co_return true;
}

// Takes id and revision as values, since openWorkspace calls it when another workspace is already
// open. A failed read ends it without deleting anything.
QCoro::Task<> AppModel::dropBlankWorkspace(Uuid id, std::optional<std::int64_t> revision) {
    QPointer<AppModel> self(this);
    // Another device may have put cards into it since this window looked:
    // only a workspace the box still holds blank, at the revision seen here,
    // is deleted.
    auto request2 = [id](TolvanClient& c) { return c.investigation(id); };
    auto fresh = co_await calls_.run(std::move(request2));
    if (!self || !fresh) co_return;
    // The revision must match as well as the contents: a workspace seen here at revision 4 that
    // the box now holds at 5 is kept, even if it looks blank again.
    const bool stillBlank = fresh->title == "Untitled" && fresh->cards.empty() &&
                            !WorkspaceRules::savedNote(fresh->note.value_or("")) && fresh->revision == revision;
    if (!stillBlank) co_return;
    auto request3 = [id](TolvanClient& c) { c.deleteInvestigation(id); };
    co_await calls_.run(std::move(request3));
    if (!self) co_return;
    recent_->forgetWorkspace(id);
    co_await workspaceList_->refresh();
}

// The workspace is made on the box first and then opened through openWorkspace with saving on, so
// the cards open now are stored before they are replaced.
QCoro::Task<> AppModel::newWorkspace() {
    QPointer<AppModel> self(this);
    const bool free = workspace_->askAboutStagedEdits(QStringLiteral("opening a new workspace"), [self] {
        if (self) self->newWorkspace();
    });
    if (!free) co_return;
    if (syncHold_ != 0) {
        banners_->setBanner(QString::fromUtf8(kLoadingText));
        co_return;
    }
    // An untouched blank workspace is reused: its row goes into naming and no second "Untitled" is
    // created.
    if (isBlankWorkspace()) {
        workspaceList_->setNaming(target_);
        co_return;
    }
    if (!projectList_->projectId()) co_return;
    auto request4 = [p = *projectList_->projectId()](TolvanClient& c) {
        return c.createInvestigation(NewInvestigation{"Untitled", p});
    };
    auto created = co_await calls_.run(std::move(request4));
    if (!self) co_return;
    if (!created) {
        banners_->report(created.error());
        co_return;
    }
    const Uuid id = created->id;
    if (co_await openWorkspace(id, true)) {
        if (!self) co_return;
        // The list is read again before the reveal and the naming, which both concern the new row.
        co_await workspaceList_->refresh();
        if (!self) co_return;
        workspaceList_->raiseReveal();
        workspaceList_->setNaming(id);
    } else {
        auto request5 = [id](TolvanClient& c) { c.deleteInvestigation(id); };
        co_await calls_.run(std::move(request5));
    }
}

// Runs only while the target's stored workspace could not be loaded and no other operation holds
// the sync. The window moves to the copy only after the box has taken it.
QCoro::Task<> AppModel::startEmptyWorkspace() {
    QPointer<AppModel> self(this);
    if (!workspaceUnloaded_ || !target_ || syncHold_ != 0) co_return;
    HoldGuard hold(this);
    const std::uint64_t epoch = syncEpoch_;
    // The unreadable workspace stays on the box untouched (a newer version may
    // be able to read it); the cards open here go into a new one.
    const Investigation snapshot = currentInvestigation();
    // "Orders" becomes "Orders (started empty)", and a workspace without a title becomes "Untitled
    // (started empty)".
    const std::string copyTitle = title_.value_or("Untitled") + " (started empty)";
    const auto copy = co_await keepCopy(snapshot, copyTitle);
    if (!self) co_return;
    if (!copy) {
        if (ClientCalls::isCancelled(copy.error())) co_return;
        const ErrorWording wording(copy.error().code, copy.error().message);
        banners_->showErrorBanner("The box did not take it. Try again.", wording.details.value_or(wording.sentence));
        co_return;
    }
    // While the copy travelled, the sync may have moved on or the workspace may have loaded after
    // all; pointing the window at the copy would then override newer state.
    if (syncEpoch_ != epoch || !workspaceUnloaded_) co_return;
    // The saved state must match what the box holds for the copy, so the snapshot takes the copy's
    // id, title and revision. Cards changed during the await are not in it and still count as
    // unsaved.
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
    banners_->setBanner(QStringLiteral("Started empty in \"%1\". The workspace the box held is kept as it was.")
                  .arg(QString::fromStdString(copyTitle)));
    co_await workspaceList_->refresh();
}

// Finds what to open in place of a workspace that is going away: the first recent one the project
// still lists, else the first listed, else a new "Untitled". It opens nothing itself.
QCoro::Task<std::expected<Uuid, APIError>> AppModel::replacementWorkspace(Uuid leaving) {
    QPointer<AppModel> self(this);
    if (!projectList_->projectId()) co_return std::unexpected(APIError("invalid", "This window has no project."));
    auto request6 = [p = *projectList_->projectId()](TolvanClient& c) { return c.investigations(p); };
    auto listed = co_await calls_.run(std::move(request6));
    if (!self) co_return std::unexpected(APIError("cancelled", ""));
    if (!listed) co_return std::unexpected(listed.error());
    std::erase_if(*listed, [&](const InvestigationSummary& s) { return s.id == leaving; });
    // Recents can name deleted workspaces or those of other projects, so each is checked against
    // the list. With A leaving, A, B, C listed and recents A, C, the answer is C; with no usable
    // recents it is B.
    for (const RecentItem& item : recent_->items()) {
        if (item.kind != RecentItem::Kind::Workspace) continue;
        const auto payload = item.payload.find("workspace");
        if (payload == item.payload.end()) continue;
        const auto id = Uuid::parse(payload->second);
        if (!id) continue;
        for (const InvestigationSummary& s : *listed)
            if (s.id == *id) co_return *id;
    }
    if (!listed->empty()) co_return listed->front().id;
    auto request7 = [p = *projectList_->projectId()](TolvanClient& c) {
        return c.createInvestigation(NewInvestigation{"Untitled", p});
    };
    auto created = co_await calls_.run(std::move(request7));
    if (!created) co_return std::unexpected(created.error());
    co_return created->id;
}

// Raises no hold, because openWorkspace below would refuse to run under one. It opens the
// replacement without saving first, as the workspace to save into is gone.
QCoro::Task<> AppModel::leaveDeletedWorkspace() {
    QPointer<AppModel> self(this);
    if (!target_ || syncHold_ != 0) co_return;
    // Unsaved edits would vanish with the deleted workspace; they go into a
    // new one by the same title instead.
    const Investigation snapshot = currentInvestigation();
    if (hasUnsavedChanges(snapshot)) {
        co_await keepCardsInNewWorkspace(snapshot, syncEpoch_);
        co_return;
    }
    const auto replacement = co_await replacementWorkspace(*target_);
    if (!self || !replacement) co_return;
    // Counted before openWorkspace replaces the cards. Carried cards count too: none open and one
    // carried still brings the banner, while an empty workspace is left silently.
    const std::size_t open = workspace_->cards().size() + carried_.size();
    if (co_await openWorkspace(*replacement, false)) {
        if (!self) co_return;
        if (open > 0) banners_->setBanner(QStringLiteral("The workspace was deleted on another device."));
        co_await workspaceList_->refresh();
    }
}

// The open workspace is renamed by saving it; another one is read, retitled and written back. The
// name is trimmed first, and a blank one changes nothing.
QCoro::Task<> AppModel::renameWorkspace(Uuid id, QString newTitle) {
    QPointer<AppModel> self(this);
    const std::string trimmed(trimWhitespaceAndLineEnds(newTitle.toStdString()));
    if (trimmed.empty()) co_return;
    if (target_ == id) {
        // The rename travels as a save of the open cards, so it waits its turn
        // behind a running save and records only what it sent.
        if (workspaceUnloaded_ || syncConflict_) {
            banners_->setBanner(QStringLiteral("Not renamed. The workspace is not in step with the box yet."));
            co_return;
        }
        setTitle(trimmed);
        const SaveOutcome outcome = co_await saveSerialized(true, true);
        if (!self) co_return;
        if (outcome.error) banners_->report(*outcome.error);
        co_return;
    }
    // The whole workspace is fetched because a save sends all of it: the cards and revision go
    // back as read, with only the title replaced.
    auto request8 = [id](TolvanClient& c) { return c.investigation(id); };
    auto read = co_await calls_.run(std::move(request8));
    if (!self) co_return;
    if (!read) {
        banners_->report(read.error());
        co_return;
    }
    read->title = trimmed;
    auto request9 = [stored = *read](TolvanClient& c) { return c.saveInvestigation(stored); };
    auto saved = co_await calls_.run(std::move(request9));
    if (!self) co_return;
    if (!saved) {
        banners_->report(saved.error());
        co_return;
    }
    co_await workspaceList_->refresh();
}

// An open workspace is left before it is deleted, so the window never shows one that this call
// removed.
QCoro::Task<> AppModel::deleteWorkspace(Uuid id) {
    QPointer<AppModel> self(this);
    if (target_ == id) {
        const auto replacement = co_await replacementWorkspace(id);
        if (!self) co_return;
        if (!replacement) {
            banners_->report(replacement.error());
            co_return;
        }
        // Opened without saving, since the cards belong to the workspace about to go. If the
        // opening is refused or fails, nothing is deleted.
        if (!co_await openWorkspace(*replacement, false)) co_return;
        if (!self) co_return;
    }
    auto request10 = [id](TolvanClient& c) { c.deleteInvestigation(id); };
    auto deleted = co_await calls_.run(std::move(request10));
    if (!self) co_return;
    if (!deleted) {
        banners_->report(deleted.error());
        co_return;
    }
    // Forgotten only once the box confirmed the deletion, so a failed one keeps its place among
    // the recents.
    recent_->forgetWorkspace(id);
    co_await workspaceList_->refresh();
}

}  // namespace tolvan::ui
