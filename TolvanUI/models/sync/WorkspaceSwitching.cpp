// Opening, starting, renaming and deleting saved workspaces, and switching,
// creating and deleting projects, which save and reload the open workspace.
// Operations that replace the open workspace hold the switching weakly and
// raise the hold for their whole run; the hold guard lowers it and restarts
// the loop on every way out.

#include "TolvanUI/models/sync/WorkspaceSwitching.h"

#include <chrono>
#include <utility>

#include "TolvanCore/client/TolvanWorkspaceClient.h"
#include "TolvanCore/text/UnicodeText.h"
#include "TolvanUI/models/cards/WorkspaceCard.h"
#include "TolvanUI/models/git/state/GitState.h"
#include "TolvanUI/models/projects/ProjectList.h"
#include "TolvanUI/models/recent/RecentItems.h"
#include "TolvanUI/models/runtime/Clock.h"
#include "TolvanUI/models/scope/Reporter.h"
#include "TolvanUI/models/sync/WorkspaceApply.h"
#include "TolvanUI/models/sync/WorkspaceList.h"
#include "TolvanUI/models/sync/WorkspaceSync.h"
#include "TolvanUI/models/sync/WorkspaceSyncLoop.h"
#include "TolvanUI/models/workspace/Workspace.h"

namespace tolvan::ui {

WorkspaceSwitching::WorkspaceSwitching(ClientCalls calls, Clock& clock, WorkspaceSync& sync, ProjectList& projects,
                                       Workspace& workspace, Reporter& reporter, WorkspaceList& list,
                                       RecentItems& recent, GitState& git, RestoreProject restoreProject,
                                       QObject* parent)
    : WorkspaceSwitches(parent),
      calls_(std::move(calls)),
      clock_(clock),
      sync_(sync),
      projects_(projects),
      workspace_(workspace),
      reporter_(reporter),
      list_(list),
      recent_(recent),
      git_(git),
      restoreProject_(std::move(restoreProject)) {
    connect(&sync_, &WorkspaceSync::deletedElsewhere, this, [this] {
        // Started and left to run: the sync loop that told it is stopped by it.
        QCoro::Task<> leaving = leaveDeletedWorkspace();
    });
}

Timestamp WorkspaceSwitching::wallNow() const { return clock_.wallStamp(); }

// Called when a save before leaving did not succeed; the text depends on whether a conflict or a
// missing answer held it up.
void WorkspaceSwitching::showNotSwitched() {
    reporter_.setBanner(QString::fromUtf8(sync_.syncConflict() ? WorkspaceSync::kNotSavedConflictText
                                                               : WorkspaceSync::kNotSavedNoAnswerText));
}

// The flag covers two of the three ways to leave; leaveDeletedWorkspace asks for KeepEdits
// directly.
QCoro::Task<bool> WorkspaceSwitching::openWorkspace(Uuid id, bool saveFirst) {
    co_return co_await replaceOpenWorkspace(id, saveFirst ? Leaving::Save : Leaving::Drop);
}

// Returns true only once the chosen workspace has been applied. The order is ask, hold, stop the
// loop, save, read, save again, apply, so a failed save or read returns before the open cards are
// touched.
QCoro::Task<bool> WorkspaceSwitching::replaceOpenWorkspace(Uuid id, Leaving leaving) {
    QPointer<WorkspaceSwitching> self(this);
    const bool saveFirst = leaving == Leaving::Save;
    // The workspace already open also answers false, so callers must not read false as an error.
    if (sync_.target() == id) co_return false;
    const bool free =
        workspace_.closing().askAboutStagedEdits(QStringLiteral("opening another workspace"), [self, id, saveFirst] {
            // The answer comes after this call has returned false, so going on starts the whole
            // switch again, with its checks made afresh.
            if (self) self->openWorkspace(id, saveFirst);
        });
    if (!free) co_return false;
    // Another operation is already replacing or loading the workspace, so this one is refused, not
    // queued. It has to be tested before the guard below, which raises the same count.
    if (sync_.syncHold() != 0) {
        reporter_.setBanner(QString::fromUtf8(WorkspaceSync::kLoadingText));
        co_return false;
    }
    WorkspaceSync::HoldGuard hold(&sync_);
    co_await sync_.stopSyncLoop();
    if (!self) co_return false;
    hold.restartLoopOnExit();

    // Noted now because applying the chosen workspace overwrites both the target and the revision.
    // If something is saved into the blank one during the read, its revision on the box no longer
    // matches and dropBlankWorkspace leaves it alone.
    std::optional<std::pair<Uuid, std::optional<std::int64_t>>> blank;
    if (saveFirst) {
        const bool saved = co_await sync_.saveWorkspace(true);
        if (!self) co_return false;
        if (!saved) {
            showNotSwitched();
            co_return false;
        }
        if (sync_.isBlankWorkspace()) blank = std::pair(*sync_.target(), sync_.revision());
    }
    auto readChosen = [id](TolvanWorkspaceClient& c) { return c.investigation(id); };
    auto read = co_await calls_.run(std::move(readChosen));
    if (!self) co_return false;
    if (!read) {
        reporter_.report(read.error());
        co_return false;
    }
    // The cards stayed on screen while the box answered; what was typed
    // into them meanwhile is saved before they go.
    if (saveFirst) {
        const bool inStep = co_await sync_.saveUntilInStep(true);
        if (!self) co_return false;
        if (!inStep) {
            showNotSwitched();
            co_return false;
        }
    } else if (leaving == Leaving::KeepEdits) {
        // A workspace deleted elsewhere cannot simply be saved again, so edits typed during the
        // read go into a new one. The false that follows keeps leaveDeletedWorkspace from showing
        // its banner over that outcome.
        const Investigation snapshot = sync_.currentInvestigation();
        if (sync_.hasUnsavedChanges(snapshot)) {
            co_await sync_.loop().keepCardsInNewWorkspace(snapshot, sync_.syncEpoch());
            co_return false;
        }
    }
    // keepOpen is false, so all present cards are torn down. Nothing after this point turns the
    // result into a failure; dropping the blank workspace is only tidying up.
    sync_.apply().applyInvestigation(*read, id, false);
    recent_.record(WorkspaceRules::workspaceRecentItem(*read, wallNow()));
    if (blank) co_await dropBlankWorkspace(blank->first, blank->second);
    co_return true;
}

// Failures are not reported here: the user asked to go elsewhere, not to delete anything, and a
// leftover blank workspace does no harm to the switch.
QCoro::Task<> WorkspaceSwitching::dropBlankWorkspace(Uuid id, std::optional<std::int64_t> revision) {
    QPointer<WorkspaceSwitching> self(this);
    // Another device may have put cards into it since this window looked:
    // only a workspace the box still holds blank, at the revision seen here,
    // is deleted.
    auto readBlankAgain = [id](TolvanWorkspaceClient& c) { return c.investigation(id); };
    auto fresh = co_await calls_.run(std::move(readBlankAgain));
    if (!self || !fresh) co_return;
    // "Untitled" is the title given by both places that create a workspace here, so an empty one
    // that was renamed is kept. The revisions are optionals: a missing one matches only another
    // missing one.
    const bool stillBlank = fresh->title == "Untitled" && fresh->cards.empty() &&
                            !WorkspaceRules::savedNote(fresh->note.value_or("")) && fresh->revision == revision;
    if (!stillBlank) co_return;
    auto deleteBlank = [id](TolvanWorkspaceClient& c) { c.deleteInvestigation(id); };
    co_await calls_.run(std::move(deleteBlank));
    if (!self) co_return;
    recent_.forgetWorkspace(id);
    co_await list_.refresh();
}

// The workspace is created on the box first and then opened like any other; if it could not be
// opened, it is deleted again. No hold is raised here, because openWorkspace refuses to run while
// one is up.
QCoro::Task<> WorkspaceSwitching::newWorkspace() {
    QPointer<WorkspaceSwitching> self(this);
    const bool free = workspace_.closing().askAboutStagedEdits(QStringLiteral("opening a new workspace"), [self] {
        if (self) self->newWorkspace();
    });
    if (!free) co_return;
    if (sync_.syncHold() != 0) {
        reporter_.setBanner(QString::fromUtf8(WorkspaceSync::kLoadingText));
        co_return;
    }
    // A workspace that is still blank serves as the new one: its name is opened for editing and no
    // second blank one is created.
    if (sync_.isBlankWorkspace()) {
        list_.setNaming(sync_.target());
        co_return;
    }
    if (!projects_.projectId()) co_return;
    auto createUntitled = [p = *projects_.projectId()](TolvanWorkspaceClient& c) {
        return c.createInvestigation(NewInvestigation{"Untitled", p});
    };
    auto created = co_await calls_.run(std::move(createUntitled));
    if (!self) co_return;
    if (!created) {
        reporter_.report(created.error());
        co_return;
    }
    const Uuid id = created->id;
    if (co_await openWorkspace(id, true)) {
        if (!self) co_return;
        co_await list_.refresh();
        if (!self) co_return;
        // Comes after the refresh, so the new row is in the list, if that read succeeded, before
        // it is revealed and its name edited.
        list_.raiseReveal();
        list_.setNaming(id);
    } else {
        auto deleteUnopened = [id](TolvanWorkspaceClient& c) { c.deleteInvestigation(id); };
        co_await calls_.run(std::move(deleteUnopened));
    }
}

// Picks where to go when a workspace is left for good: the first recent one that the project still
// lists, otherwise the first listed, otherwise a new one. With A, B and C listed, A leaving and C
// ahead of B in the recent items, C is chosen; without recent items it is B; with only A listed,
// one is created on the box.
QCoro::Task<std::expected<Uuid, APIError>> WorkspaceSwitching::replacementWorkspace(Uuid leaving) {
    QPointer<WorkspaceSwitching> self(this);
    if (!projects_.projectId())
        co_return std::unexpected(APIError(std::string(invalidCode), "This window has no project."));
    auto listWorkspaces = [p = *projects_.projectId()](TolvanWorkspaceClient& c) { return c.investigations(p); };
    auto listed = co_await calls_.run(std::move(listWorkspaces));
    // The window went away during the read, so callers get a cancelled error without text.
    if (!self) co_return std::unexpected(APIError(std::string(cancelledCode), ""));
    if (!listed) co_return std::unexpected(listed.error());
    std::erase_if(*listed, [&](const InvestigationSummary& s) { return s.id == leaving; });
    for (const RecentItem& item : recent_.items()) {
        if (item.kind != RecentItem::Kind::Workspace) continue;
        const auto payload = item.payload.find("workspace");
        if (payload == item.payload.end()) continue;
        const auto id = Uuid::parse(payload->second);
        if (!id) continue;
        // Recent items may name workspaces of other projects or ones already deleted, so an id
        // counts only if it is in the list just read.
        for (const InvestigationSummary& s : *listed)
            if (s.id == *id) co_return *id;
    }
    if (!listed->empty()) co_return listed->front().id;
    auto createUntitled = [p = *projects_.projectId()](TolvanWorkspaceClient& c) {
        return c.createInvestigation(NewInvestigation{"Untitled", p});
    };
    auto created = co_await calls_.run(std::move(createUntitled));
    if (!created) co_return std::unexpected(created.error());
    co_return created->id;
}

// Runs when the sync reports the open workspace as deleted. With nothing open, or with another
// operation holding the sync, it leaves the screen alone.
QCoro::Task<> WorkspaceSwitching::leaveDeletedWorkspace() {
    QPointer<WorkspaceSwitching> self(this);
    if (!sync_.target() || sync_.syncHold() != 0) co_return;
    // Unsaved edits would vanish with the deleted workspace; they go into a
    // new one by the same title instead.
    const Investigation snapshot = sync_.currentInvestigation();
    if (sync_.hasUnsavedChanges(snapshot)) {
        co_await sync_.loop().keepCardsInNewWorkspace(snapshot, sync_.syncEpoch());
        co_return;
    }
    // A failed lookup ends here without a report, and the cards stay on screen.
    const auto replacement = co_await replacementWorkspace(*sync_.target());
    if (!self || !replacement) co_return;
    // Counted before the switch, since afterwards both lists belong to the replacement. Carried
    // cards count too: no open card and two carried ones still give the banner, while an empty
    // workspace is left without a word.
    const std::size_t open = workspace_.cards().size() + sync_.carriedCards().size();
    // The cards stay on screen while the replacement is looked up and read:
    // what is typed meanwhile is looked for again just before they go.
    if (co_await replaceOpenWorkspace(*replacement, Leaving::KeepEdits)) {
        if (!self) co_return;
        if (open > 0) reporter_.setBanner(QStringLiteral("The workspace was deleted on another device."));
        co_await list_.refresh();
    }
}

// Whitespace around the title is cut off, and a title with nothing else in it changes nothing.
QCoro::Task<> WorkspaceSwitching::renameWorkspace(Uuid id, QString newTitle) {
    QPointer<WorkspaceSwitching> self(this);
    const std::string trimmed(trimWhitespaceAndLineEnds(newTitle.toStdString()));
    if (trimmed.empty()) co_return;
    // The open workspace is renamed through the sync, which holds its title and revision; saving
    // it from here would leave those out of date.
    if (sync_.target() == id) {
        co_await sync_.renameOpenWorkspace(trimmed);
        co_return;
    }
    // A save sends the whole workspace, so a closed one is read first and sent back with only its
    // title changed.
    auto readRenamed = [id](TolvanWorkspaceClient& c) { return c.investigation(id); };
    auto read = co_await calls_.run(std::move(readRenamed));
    if (!self) co_return;
    if (!read) {
        reporter_.report(read.error());
        co_return;
    }
    read->title = trimmed;
    auto saveRenamed = [stored = *read](TolvanWorkspaceClient& c) { return c.saveInvestigation(stored); };
    auto saved = co_await calls_.run(std::move(saveRenamed));
    if (!self) co_return;
    if (!saved) {
        reporter_.report(saved.error());
        co_return;
    }
    co_await list_.refresh();
}

// Opens the replacement without saving the workspace being left. False means the old one is still
// open, either because no replacement was found, which is reported, or because the switch did not
// go through.
QCoro::Task<bool> WorkspaceSwitching::leaveForReplacement(Uuid leaving) {
    QPointer<WorkspaceSwitching> self(this);
    const auto replacement = co_await replacementWorkspace(leaving);
    if (!self) co_return false;
    if (!replacement) {
        reporter_.report(replacement.error());
        co_return false;
    }
    co_return co_await openWorkspace(*replacement, false);
}

// The open workspace is left before it is deleted, so if the switch fails nothing is deleted. A
// workspace that is not open skips straight to the deletion.
QCoro::Task<> WorkspaceSwitching::deleteWorkspace(Uuid id) {
    QPointer<WorkspaceSwitching> self(this);
    if (sync_.target() == id) {
        // Asked before a replacement is chosen: the only workspace's is made
        // on the box, and a switch that waited on the question would leave
        // it there, empty, when the question is cancelled. Going on switches
        // and, as before, deletes nothing; the list then shows the one made.
        const bool free =
            workspace_.closing().askAboutStagedEdits(QStringLiteral("opening another workspace"), [self, id] {
                // The lambda captures nothing and takes its values as parameters, because
                // parameters are copied into the coroutine frame, while captures would be gone
                // with the lambda object at the first suspension.
                auto follow = [](QPointer<WorkspaceSwitching> switching, Uuid leaving) -> QCoro::Task<> {
                    if (!switching || !co_await switching->leaveForReplacement(leaving) || !switching) co_return;
                    co_await switching->list_.refresh();
                };
                follow(self, id);
            });
        if (!free) co_return;
        // Tested before the replacement is looked up, although the switch tests it again: a
        // refusal that came later could leave a newly created workspace behind on the box.
        if (sync_.syncHold() != 0) {
            reporter_.setBanner(QString::fromUtf8(WorkspaceSync::kLoadingText));
            co_return;
        }
        if (!co_await leaveForReplacement(id)) co_return;
        if (!self) co_return;
    }
    auto deleteChosen = [id](TolvanWorkspaceClient& c) { c.deleteInvestigation(id); };
    auto deleted = co_await calls_.run(std::move(deleteChosen));
    if (!self) co_return;
    // After a failed deletion the recent items and the list stay as they were.
    if (!deleted) {
        reporter_.report(deleted.error());
        co_return;
    }
    recent_.forgetWorkspace(id);
    co_await list_.refresh();
}

// The project being left is read before the id changes, because restoreProject_ is handed it at
// the end. Closed cards belong to that project, so they are not offered in the next one.
void WorkspaceSwitching::moveToProject(const std::string& id) {
    const auto previous = projects_.projectId();
    projects_.setProjectId(id);
    workspace_.closing().setClosed({});
    projects_.rememberProject();
    git_.restoreActiveWorktrees();
    projects_.scopeToProject();
    restoreProject_(previous);
}

// Also forgets the target, for a project whose workspaces cannot be returned to; switchProject
// calls moveToProject alone.
void WorkspaceSwitching::enterProject(const std::string& id) {
    moveToProject(id);
    sync_.forgetTarget();
}

// Everything that can fail and be reported, from the first save to the last, comes before
// moveToProject, so a failure leaves the window in its old project with its cards.
QCoro::Task<> WorkspaceSwitching::switchProject(std::string id) {
    QPointer<WorkspaceSwitching> self(this);
    if (projects_.projectId() == id) co_return;
    // An id that is not in the project list is ignored without a message.
    if (!projects_.hasProject(id)) co_return;
    const bool free = workspace_.closing().askAboutStagedEdits(QStringLiteral("switching the project"), [self, id] {
        if (self) self->switchProject(id);
    });
    if (!free) co_return;
    if (sync_.syncHold() != 0) {
        reporter_.setBanner(QString::fromUtf8(WorkspaceSync::kLoadingText));
        co_return;
    }
    // The restart is not armed here as in replaceOpenWorkspace; each return that stays in the old
    // project arms it for itself.
    WorkspaceSync::HoldGuard hold(&sync_);
    co_await sync_.stopSyncLoop();
    if (!self) co_return;
    const bool saved = co_await sync_.saveWorkspace(true);
    if (!self) co_return;
    if (!saved) {
        showNotSwitched();
        hold.restartLoopOnExit();
        co_return;
    }
    // Chosen and read while the old project is still current, so an error here needs nothing
    // undone.
    const auto chosen = co_await sync_.chooseWorkspace(id);
    if (!self) co_return;
    if (!chosen) {
        reporter_.report(chosen.error());
        hold.restartLoopOnExit();
        co_return;
    }
    auto readChosen = [w = *chosen](TolvanWorkspaceClient& c) { return c.investigation(w); };
    auto read = co_await calls_.run(std::move(readChosen));
    if (!self) co_return;
    if (!read) {
        reporter_.report(read.error());
        hold.restartLoopOnExit();
        co_return;
    }
    // The cards stayed on screen while the box answered; what was typed
    // into them meanwhile is saved before they go.
    const bool inStep = co_await sync_.saveUntilInStep(true);
    if (!self) co_return;
    if (!inStep) {
        showNotSwitched();
        hold.restartLoopOnExit();
        co_return;
    }
    // Done while the old project is still current and the sync still describes the workspace being
    // left: dropBlankWorkspace needs that target and revision, and its refresh lists the current
    // project.
    if (sync_.isBlankWorkspace()) {
        co_await dropBlankWorkspace(*sync_.target(), sync_.revision());
        if (!self) co_return;
    }
    moveToProject(id);
    co_await sync_.loadWorkspace(*read);
    if (!self) co_return;
    list_.raiseReveal();
}

// The id is returned even if the switch stopped short, since the project exists by then. An empty
// result means it was not created or the window went away meanwhile.
QCoro::Task<std::optional<std::string>> WorkspaceSwitching::newProject(QString name) {
    QPointer<WorkspaceSwitching> self(this);
    const auto id = co_await projects_.createProject(std::move(name));
    if (!self || !id) co_return std::nullopt;
    co_await switchProject(*id);
    co_return id;
}

// Only the window's own project needs the question about staged edits, the save and a move to
// another project; deleting a different one just removes it under the hold.
QCoro::Task<> WorkspaceSwitching::deleteProject(std::string id) {
    QPointer<WorkspaceSwitching> self(this);
    const bool own = projects_.projectId() == id;
    // Declared outside the branches so that the hold lasts until the end of the function,
    // whichever branch raised it.
    std::optional<WorkspaceSync::HoldGuard> hold;
    if (own) {
        const bool free = workspace_.closing().askAboutStagedEdits(QStringLiteral("deleting the project"), [self, id] {
            if (self) self->deleteProject(id);
        });
        if (!free) co_return;
        if (sync_.syncHold() != 0) {
            reporter_.setBanner(QString::fromUtf8(WorkspaceSync::kLoadingText));
            co_return;
        }
        hold.emplace(&sync_);
        co_await sync_.stopSyncLoop();
        if (!self) co_return;
        hold->restartLoopOnExit();
        // The open cards are saved first, as a switch saves them: the
        // project's workspaces stay on the box and must hold the last edits.
        const bool saved = co_await sync_.saveWorkspace(true);
        if (!self) co_return;
        if (!saved) {
            showNotSwitched();
            co_return;
        }
    } else {
        hold.emplace(&sync_);
    }
    const bool removed = co_await projects_.removeProject(id);
    // If the project was not removed, the cards stay open and the guard lets the sync go on.
    if (!self || !removed) co_return;
    if (!own) co_return;
    // With no project left there is none to enter, and front() further down must not be called on
    // an empty list.
    if (projects_.projects().empty()) {
        projects_.scopeToProject();
        co_return;
    }
    // Dropped without another save, since the edits were saved before the removal. The target has
    // to be forgotten before the load, so that loadWorkspace does not start from a workspace of
    // the removed project.
    sync_.apply().dropOpenCards();
    enterProject(projects_.projects().front().id);
    co_await sync_.loadWorkspace();
}

}  // namespace tolvan::ui
