/*
 * Keeps the open workspace saved on the box: it snapshots the cards, compares the snapshot with
 * the last saved state and sends it when it differs. Saves pass through saveSerialized one at a
 * time into performSave, which sorts the answer into success, conflict, a missing workspace or a
 * failure. Loading picks a workspace for the project, applies it or enters the unloaded state, and
 * then starts the sync loop. The hold keeps unforced saves out while another operation replaces
 * the workspace, and the epoch tells a late answer that a different one has been applied since it
 * was asked for.
 */
#include "TolvanUI/models/sync/WorkspaceSync.h"

#include <chrono>
#include <utility>

#include "TolvanCore/base/ErrorCodes.h"
#include "TolvanCore/base/ErrorWording.h"
#include "TolvanCore/client/TolvanWorkspaceClient.h"
#include "TolvanUI/models/banners/Banners.h"
#include "TolvanUI/models/cards/WorkspaceCard.h"
#include "TolvanUI/models/git/state/GitAvailability.h"
#include "TolvanUI/models/git/state/GitState.h"
#include "TolvanUI/models/projects/ProjectList.h"
#include "TolvanUI/models/recent/RecentItems.h"
#include "TolvanUI/models/runtime/Clock.h"
#include "TolvanUI/models/runtime/Prefs.h"
#include "TolvanUI/models/runtime/SetIfChanged.h"
#include "TolvanUI/models/sync/WorkspaceApply.h"
#include "TolvanUI/models/sync/WorkspaceList.h"
#include "TolvanUI/models/sync/WorkspaceSyncLoop.h"
#include "TolvanUI/models/workspace/Workspace.h"

namespace tolvan::ui {
namespace {

// Saves in a row that saveUntilInStep makes at most while edits keep coming
// in during each of them; a card whose body changed by itself on every
// look would otherwise hold a switch forever.
constexpr int kSaveRoundsAtMost = 4;

}  // namespace

// The random workspaceId_ gives snapshots an id before anything is loaded. target_ is still empty
// then, so performSave sends nothing under that id. apply_ and loop_ are declared last and so are
// built when the other members already exist.
WorkspaceSync::WorkspaceSync(ClientCalls calls, Clock& clock, Prefs& prefs, QString boxName, ProjectList& projects,
                             Workspace& workspace, Banners& banners, WorkspaceList& list, RecentItems& recent,
                             GitState& git, Window window, QObject* parent)
    : OpenWorkspaceState(parent),
      calls_(std::move(calls)),
      clock_(clock),
      prefs_(prefs),
      boxName_(std::move(boxName)),
      projects_(projects),
      workspace_(workspace),
      banners_(banners),
      list_(list),
      recent_(recent),
      git_(git),
      window_(std::move(window)),
      workspaceId_(Uuid::random()),
      apply_(std::make_unique<WorkspaceApply>(*this)),
      loop_(std::make_unique<WorkspaceSyncLoop>(*this)) {}

// The loop holds the sync weakly; cancelling wakes its sleep so it ends.
WorkspaceSync::~WorkspaceSync() { autosave_.cancel(); }

Timestamp WorkspaceSync::wallNow() const { return clock_.wallStamp(); }

// The key holds both box and project, so every project on a box has its own remembered workspace.
// chooseWorkspace reads it back with the same function.
QString WorkspaceSync::openWorkspaceKey(const std::optional<std::string>& projectId) const {
    return QStringLiteral("workspace.open.") + Prefs::keyPart(boxName_) + QLatin1Char('.') +
           Prefs::keyPart(QString::fromStdString(projectId.value_or("")));
}

// The key uses the project current at this moment, so a switch has to set the new project before
// the workspace is applied. Otherwise the new workspace would be remembered under the old project.
void WorkspaceSync::rememberOpenWorkspace() {
    if (!target_) return;
    prefs_.setString(openWorkspaceKey(projects_.projectId()), QString::fromStdString(target_->text()));
}

std::set<Uuid> WorkspaceSync::carriedIds() const {
    std::set<Uuid> ids;
    for (const CarriedCard& c : carried_) ids.insert(c.card.id);
    return ids;
}

// Cards that could not be built are merged back in from carried_, so a save sends them along with
// the open ones instead of leaving them out.
Investigation WorkspaceSync::currentInvestigation() const {
    Investigation snapshot = Investigation::make(workspaceId_, title_.value_or("Untitled"), wallNow());
    std::vector<Card> open;
    open.reserve(workspace_.cards().size());
    for (const auto& card : workspace_.cards()) open.push_back(card->card());
    snapshot.cards = WorkspaceRules::withCarried(open, carried_);
    snapshot.note = WorkspaceRules::savedNote(workspace_.note().toStdString());
    snapshot.layout = WorkspaceLayout{
        workspace_.focusMode() ? WorkspaceLayout::Mode::Focus : WorkspaceLayout::Mode::Stack, workspace_.splitId()};
    snapshot.revision = revision_;
    snapshot.project = projects_.projectId();
    snapshot.worktrees = git_.activeWorktree();
    return snapshot;
}

// A save passes the snapshot it sent, not the cards as they are now. Edits typed while the call
// ran therefore still differ from saved_ and go out with the next save.
void WorkspaceSync::markSaved(const std::optional<Investigation>& snapshot) {
    saved_ = SavedState::of(snapshot ? *snapshot : currentInvestigation());
    Q_EMIT workspaceStateChanged();
}

bool WorkspaceSync::hasUnsavedChanges(const Investigation& snapshot) const {
    return saved_.changedBy(snapshot, carriedIds());
}

// "Untitled" is the title chooseWorkspace gives a workspace it creates. An unloaded workspace is
// ruled out because its empty look says nothing about what the box holds, and carried cards count
// as content although they are not on screen.
bool WorkspaceSync::isBlankWorkspace() const {
    return target_ && !workspaceUnloaded_ && title_ == "Untitled" && workspace_.cards().empty() && carried_.empty() &&
           !WorkspaceRules::savedNote(workspace_.note().toStdString());
}

void WorkspaceSync::setTarget(const std::optional<Uuid>& id) {
    setIfChanged<OpenWorkspaceState>(this, target_, id, &OpenWorkspaceState::workspaceStateChanged);
}
void WorkspaceSync::setTitle(const std::optional<std::string>& title) {
    setIfChanged<OpenWorkspaceState>(this, title_, title, &OpenWorkspaceState::workspaceStateChanged);
}
void WorkspaceSync::setRevision(const std::optional<std::int64_t>& revision) {
    setIfChanged<OpenWorkspaceState>(this, revision_, revision, &OpenWorkspaceState::workspaceStateChanged);
}
void WorkspaceSync::setSavedAt(const std::optional<Timestamp>& at) {
    setIfChanged<OpenWorkspaceState>(this, savedAt_, at, &OpenWorkspaceState::workspaceStateChanged);
}
void WorkspaceSync::forgetTarget() { setTarget(std::nullopt); }
void WorkspaceSync::setSyncConflict(bool on) {
    setIfChanged(this, syncConflict_, on, &WorkspaceSync::syncConflictChanged);
}
void WorkspaceSync::setWorkspaceReadError(const std::optional<std::string>& text) {
    setIfChanged(this, workspaceReadError_, text, &WorkspaceSync::workspaceReadErrorChanged);
}

QCoro::Task<bool> WorkspaceSync::saveWorkspace(bool force) {
    const SaveOutcome outcome = co_await saveSerialized(force, false);
    co_return outcome.saved;
}

// The check comes before each save, so with nothing changed no call is made. If edits arrive
// during the first three saves but not during the fourth, the loop runs out and the last check
// still answers true.
QCoro::Task<bool> WorkspaceSync::saveUntilInStep(bool force) {
    QPointer<WorkspaceSync> self(this);
    for (int round = 0; round < kSaveRoundsAtMost; ++round) {
        if (!hasUnsavedChanges(currentInvestigation())) co_return true;
        if (!co_await saveWorkspace(force)) co_return false;
        if (!self) co_return true;  // what it sent is on the box
    }
    co_return !hasUnsavedChanges(currentInvestigation());
}

QCoro::Task<WorkspaceSync::SaveOutcome> WorkspaceSync::saveSerialized(bool force, bool alwaysSend) {
    QPointer<WorkspaceSync> self(this);
    // One save at a time; a waiting save takes its own snapshot on its turn
    // and never shares another save's result.
    while (!saving_.isDone()) {
        // The handle is copied because saving_ may hold another save by the time this one wakes.
        // Several callers can wake from the same save, so the loop looks again: the first starts
        // its own and the rest wait for that.
        const auto running = saving_;
        co_await running.finished();
        if (!self) co_return SaveOutcome{};
    }
    saving_ = TaskHandle<SaveOutcome>::start(
        [this, force, alwaysSend](CancelToken) { return performSave(force, alwaysSend); });
    const auto mine = saving_;
    co_await mine.finished();
    // A save that ended without a result, for example a cancelled one, counts as not saved.
    co_return mine.result().value_or(SaveOutcome{});
}

QCoro::Task<WorkspaceSync::SaveOutcome> WorkspaceSync::performSave(bool force, bool alwaysSend) {
    QPointer<WorkspaceSync> self(this);
    // The order of these checks decides the answer. An unforced save under a hold fails even with
    // nothing to send. A forced save with no changes succeeds even in a conflict or without a
    // target, so an unchanged workspace can still be left.
    if (syncHold_ != 0 && !force) co_return SaveOutcome{};
    const Investigation snapshot = currentInvestigation();
    if (!alwaysSend && !hasUnsavedChanges(snapshot)) co_return SaveOutcome{true, {}};
    if (syncConflict_ || workspaceUnloaded_ || !target_) co_return SaveOutcome{};

    // Applying a workspace raises the epoch. If this save starts at epoch 6 and an apply moves it
    // to 8, the answer belongs to the earlier workspace and its revision must not be recorded for
    // the one now open.
    const std::uint64_t epoch = syncEpoch_;
    auto saveSnapshot = [snapshot](TolvanWorkspaceClient& c) { return c.saveInvestigation(snapshot); };
    auto answer = co_await calls_.run(std::move(saveSnapshot));
    if (!self) co_return SaveOutcome{answer.has_value(), {}};
    if (answer) {
        // A save the box took still answers true when another workspace was
        // applied meanwhile; it only records nothing.
        if (syncEpoch_ != epoch) co_return SaveOutcome{true, {}};
        setRevision(answer->revision);
        markSaved(snapshot);
        // A rename is the only save that sends unchanged cards: the time the
        // cards were last saved stays what it was.
        if (!alwaysSend) setSavedAt(wallNow());
        noteSaveSucceeded();
        // The answer is the workspace as the box now lists it: a save costs
        // one call, and the sync loop lists the rest again once it is idle.
        list_.showSaved(*answer);
        co_return SaveOutcome{true, {}};
    }
    const APIError& error = answer.error();
    if (error.code == conflictCode) {
        // A conflict leaves the outcome's error empty, so callers that report errors stay quiet
        // and the conflict state speaks for it.
        if (syncEpoch_ == epoch) setSyncConflict(true);
        co_return SaveOutcome{};
    }
    if (error.code == notFoundCode) {
        if (syncEpoch_ != epoch) co_return SaveOutcome{};
        // The box no longer has this workspace, so the loop tries to keep the snapshot's cards in
        // a new one, and its answer becomes the result of this save.
        co_return SaveOutcome{co_await loop_->keepCardsInNewWorkspace(snapshot, epoch), {}};
    }
    // A cancelled call does not count towards the failure banner, but its error still goes back to
    // the caller.
    if (!ClientCalls::isCancelled(error)) noteSaveFailed(error);
    co_return SaveOutcome{false, error};
}

QCoro::Task<> WorkspaceSync::renameOpenWorkspace(std::string title) {
    QPointer<WorkspaceSync> self(this);
    // The rename travels as a save of the open cards, so it waits its turn
    // behind a running save and records only what it sent.
    if (workspaceUnloaded_ || syncConflict_) {
        banners_.setBanner(QStringLiteral("Not renamed. The workspace is not in step with the box yet."));
        co_return;
    }
    // The title is set before the save because performSave builds its snapshot from title_ on its
    // turn. Sending always matters here, since the rename must reach the box even when
    // hasUnsavedChanges finds nothing new.
    setTitle(title);
    const SaveOutcome outcome = co_await saveSerialized(true, true);
    if (!self) co_return;
    if (outcome.error) banners_.report(*outcome.error);
}

void WorkspaceSync::noteSaveSucceeded() {
    saveFailures_ = 0;
    // The id is compared so that a newer banner about something else is not dismissed.
    if (saveFailureBanner_ && banners_.errorBanner() && banners_.errorBanner()->id == *saveFailureBanner_)
        banners_.dismissErrorBanner();
    saveFailureBanner_.reset();
}

// With the limit at 3, failures one and two pass silently, the third shows the banner, and the
// fourth and later ones return early. A successful save sets the count back to 0, so a new run
// needs three failures again.
void WorkspaceSync::noteSaveFailed(const APIError& error) {
    // One banner for a run of failures: the loop keeps trying, and a banner
    // every 1.5 seconds would bury everything else.
    if (++saveFailures_ != kSaveFailuresBeforeBanner) return;
    const ErrorWording wording(error.code, error.message, error.sqlstate, error.detail, error.hint);
    banners_.showErrorBanner("The open cards are not saved: " + wording.sentence, wording.details);
    saveFailureBanner_ = banners_.errorBanner()->id;
}

// The workspace remembered for the project wins if the box still lists it. Otherwise the first
// listed one is taken, and only an empty list leads to a new "Untitled" workspace. A remembered id
// that cannot be parsed, or was deleted meanwhile, falls through in the same way.
QCoro::Task<std::expected<Uuid, APIError>> WorkspaceSync::chooseWorkspace(std::optional<std::string> projectId) {
    QPointer<WorkspaceSync> self(this);
    // A workspace always belongs to a project; without one nothing is made.
    if (!projectId) co_return std::unexpected(APIError(std::string(invalidCode), "This window has no project."));
    auto listWorkspaces = [p = *projectId](TolvanWorkspaceClient& c) { return c.investigations(p); };
    auto listed = co_await calls_.run(std::move(listWorkspaces));
    if (!self) co_return std::unexpected(APIError(std::string(cancelledCode), ""));
    if (!listed) co_return std::unexpected(listed.error());
    if (const auto remembered = prefs_.stringValue(openWorkspaceKey(projectId))) {
        if (const auto id = Uuid::parse(remembered->toStdString()))
            for (const InvestigationSummary& s : *listed)
                if (s.id == *id) co_return *id;
    }
    if (!listed->empty()) co_return listed->front().id;
    auto createUntitled = [p = *projectId](TolvanWorkspaceClient& c) {
        return c.createInvestigation(NewInvestigation{"Untitled", p});
    };
    auto created = co_await calls_.run(std::move(createUntitled));
    if (!created) co_return std::unexpected(created.error());
    co_return created->id;
}

std::string WorkspaceSync::readFailureText(const APIError& error) {
    if (error.code == badResponseCode)
        return "it holds something this build does not know (a card from a newer version?), update this app";
    return error.message;
}

// The unloaded flag makes performSave refuse to send changes, so what is on screen cannot
// overwrite a stored workspace that was never read. markSaved comes last and takes the present
// state as the baseline; a forced save then finds nothing to send and succeeds, which lets the
// user switch away.
void WorkspaceSync::enterUnloaded(const std::optional<Uuid>& chosen, const APIError& error) {
    setTarget(chosen);
    if (chosen) workspaceId_ = *chosen;
    setRevision(std::nullopt);
    workspaceUnloaded_ = true;
    setWorkspaceReadError(readFailureText(error));
    markSaved();
}

// Whether the workspace was given, read or could not be read, the list and recent items are
// refreshed and the loop is started, so callers need not restart it after a load.
QCoro::Task<> WorkspaceSync::loadWorkspace(std::optional<Investigation> given) {
    QPointer<WorkspaceSync> self(this);
    if (given) {
        apply_->applyInvestigation(*given, given->id, false);
    } else if (projects_.projectsFailed()) {
        // Without the project list the window cannot know which workspace
        // is its own; it waits unloaded, and every read again retries the list.
        enterUnloaded(std::nullopt, APIError(std::string(unavailableCode), "the box's projects could not be read"));
    } else {
        const auto chosen = co_await chooseWorkspace(projects_.projectId());
        if (!self) co_return;
        if (!chosen) {
            banners_.report(chosen.error());
            enterUnloaded(std::nullopt, chosen.error());
        } else {
            auto readChosen = [id = *chosen](TolvanWorkspaceClient& c) { return c.investigation(id); };
            auto read = co_await calls_.run(std::move(readChosen));
            if (!self) co_return;
            if (read) {
                apply_->applyInvestigation(*read, read->id, false);
            } else {
                banners_.report(read.error());
                // The choice succeeded here, so the target is kept although its content is
                // missing; when the choice itself fails there is no target to name.
                enterUnloaded(*chosen, read.error());
            }
        }
    }
    co_await list_.refresh();
    if (!self) co_return;
    co_await recent_.load();
    if (!self) co_return;
    startSyncLoop();
}

void WorkspaceSync::startSyncLoop() {
    // Cancelling the earlier loop first keeps two from running on after a second start. The new
    // one holds the sync weakly but the clock by plain pointer, so the clock must outlive it.
    autosave_.cancel();
    QPointer<WorkspaceSync> self(this);
    Clock* clock = &clock_;
    autosave_ =
        TaskHandle<>::start([self, clock](CancelToken token) { return WorkspaceSyncLoop::run(self, token, clock); });
}

QCoro::Task<> WorkspaceSync::stopSyncLoop() {
    // The member is emptied before the wait, so syncLoopRunning turns false at once and a second
    // stop returns immediately. Waiting for the end matters: a cancelled loop may still be inside
    // a step. The loop must not await this itself, as it would wait for its own end.
    const auto loop = std::exchange(autosave_, TaskHandle<>());
    if (!loop.isValid()) co_return;
    loop.cancel();
    co_await loop.finished();
}

// The save is not forced, so with a hold raised and changes unsaved the answer is false. With
// nothing changed it is true without a call to the box.
QCoro::Task<bool> WorkspaceSync::saveBeforeClosing() {
    QPointer<WorkspaceSync> self(this);
    co_await stopSyncLoop();
    if (!self) co_return false;
    git_.loads().cancelAll();
    git_.availability().stopBackgroundFetch();
    // The window stays on screen until this answers, and takes keys.
    co_return co_await saveUntilInStep(false);
}

}  // namespace tolvan::ui
