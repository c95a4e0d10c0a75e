#pragma once
// The open workspace kept saved on the box and in step with other devices:
// which stored workspace it is, its revision and saved state, the conflict
// and read error, the cards that could not be built, the one-at-a-time save
// and the sync loop. GUI thread only; coroutines check the sync (QPointer),
// then the token, then the sync epoch after every await. Box calls are
// named lambdas moved into ClientCalls::run: g++ 12 destroys a lambda
// temporary inside a co_await expression twice.

#include <cstdint>
#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>

#include "TolvanCore/base/APIError.h"
#include "TolvanCore/json/Timestamp.h"
#include "TolvanCore/json/Uuid.h"
#include "TolvanCore/workspace/Investigation.h"
#include "TolvanUI/models/runtime/ClientCalls.h"
#include "TolvanUI/models/runtime/TaskHandle.h"
#include "TolvanUI/models/scope/workspace/OpenWorkspaceState.h"
#include "TolvanUI/models/workspace/SavedState.h"
#include "TolvanUI/models/workspace/WorkspaceRules.h"

namespace tolvan::ui {

class Banners;
class Clock;
class GitState;
class Prefs;
class ProjectList;
class RecentItems;
class Workspace;
class WorkspaceCard;
class WorkspaceApply;
class WorkspaceList;
class WorkspaceSyncLoop;

class WorkspaceSync final : public OpenWorkspaceState {
    Q_OBJECT
public:
    static constexpr const char* kLoadingText = "The workspace is still loading. Try again in a moment.";
    static constexpr const char* kNotSavedNoAnswerText =
        "Not switched. The open cards could not be saved because the box did not answer. Try again.";
    static constexpr const char* kNotSavedConflictText =
        "Not switched. The open cards changed on another device too, so reload or overwrite first.";
    static constexpr int kSaveFailuresBeforeBanner = 3;

    // What the sync reaches in the window above it: building an open card
    // from a stored one (nullptr when it cannot), and the loop's look at the
    // file cards on disk (all of them, or the tick's choice).
    struct Window {
        std::function<std::shared_ptr<WorkspaceCard>(const Card&)> makeCard;
        std::function<QCoro::Task<>(bool all)> refreshFileCards;
    };
    class HoldGuard;

    WorkspaceSync(ClientCalls calls, Clock& clock, Prefs& prefs, QString boxName, ProjectList& projects,
                  Workspace& workspace, Banners& banners, WorkspaceList& list, RecentItems& recent, GitState& git,
                  Window window, QObject* parent = nullptr);
    ~WorkspaceSync() override;

    // Stored workspaces turned into the open one, and the loop with the
    // ways out of a conflict.
    WorkspaceApply& apply() const { return *apply_; }
    WorkspaceSyncLoop& loop() const { return *loop_; }

    const std::optional<Uuid>& target() const override { return target_; }
    const Uuid& workspaceId() const { return workspaceId_; }
    const std::optional<std::string>& title() const { return title_; }
    const std::optional<std::int64_t>& revision() const { return revision_; }
    const SavedState& savedState() const override { return saved_; }
    const std::optional<Timestamp>& savedAt() const { return savedAt_; }
    bool syncConflict() const { return syncConflict_; }
    std::uint64_t syncEpoch() const { return syncEpoch_; }
    int syncHold() const { return syncHold_; }
    bool workspaceUnloaded() const { return workspaceUnloaded_; }
    const std::optional<std::string>& workspaceReadError() const { return workspaceReadError_; }
    const std::vector<CarriedCard>& carriedCards() const { return carried_; }
    bool syncLoopRunning() const { return autosave_.isValid() && !autosave_.isDone(); }

    QString openWorkspaceKey(const std::optional<std::string>& projectId) const;
    void rememberOpenWorkspace();
    Investigation currentInvestigation() const;
    void markSaved(const std::optional<Investigation>& snapshot = std::nullopt);
    bool hasUnsavedChanges(const Investigation& snapshot) const;
    bool isBlankWorkspace() const;

    QCoro::Task<bool> saveWorkspace(bool force);
    // Saves, and saves again while the open cards changed during the save
    // before: the cards on screen take keys while an operation that leaves
    // them waits on the box. True once the box holds the cards as they are
    // now; false when a save failed or edits still came after the last round.
    QCoro::Task<bool> saveUntilInStep(bool force);
    QCoro::Task<std::expected<Uuid, APIError>> chooseWorkspace(std::optional<std::string> projectId);
    QCoro::Task<> loadWorkspace(std::optional<Investigation> given = std::nullopt);
    static std::string readFailureText(const APIError& error);
    void startSyncLoop();
    QCoro::Task<> stopSyncLoop();
    // Stops the loop and the window's loads, then saves what is open without
    // forcing, until in step; the window closes (and the model goes) only
    // after it.
    QCoro::Task<bool> saveBeforeClosing();

    // The open workspace renamed: sent as a save of the open cards.
    QCoro::Task<> renameOpenWorkspace(std::string title);
    void forgetTarget();

Q_SIGNALS:
    void syncConflictChanged();
    void workspaceReadErrorChanged();
    // The box no longer holds the open workspace; nothing here was changed.
    void deletedElsewhere();

private:
    // The apply and the loop set the state the sync publishes.
    friend class WorkspaceApply;
    friend class WorkspaceSyncLoop;

    struct SaveOutcome {
        bool saved = false;
        std::optional<APIError> error;  // a failure other than conflict or not_found
    };

    Timestamp wallNow() const;
    std::set<Uuid> carriedIds() const;
    void setTarget(const std::optional<Uuid>& id);
    void setTitle(const std::optional<std::string>& title);
    void setRevision(const std::optional<std::int64_t>& revision);
    void setSavedAt(const std::optional<Timestamp>& at);
    void setSyncConflict(bool on);
    void setWorkspaceReadError(const std::optional<std::string>& text);
    void enterUnloaded(const std::optional<Uuid>& chosen, const APIError& error);
    void noteSaveSucceeded();
    void noteSaveFailed(const APIError& error);

    QCoro::Task<SaveOutcome> saveSerialized(bool force, bool alwaysSend);
    QCoro::Task<SaveOutcome> performSave(bool force, bool alwaysSend);

    ClientCalls calls_;
    Clock& clock_;
    Prefs& prefs_;
    QString boxName_;
    ProjectList& projects_;
    Workspace& workspace_;
    Banners& banners_;
    WorkspaceList& list_;
    RecentItems& recent_;
    GitState& git_;
    Window window_;

    Uuid workspaceId_;
    std::optional<Uuid> target_;
    std::optional<std::string> title_;
    std::optional<std::int64_t> revision_;
    SavedState saved_;
    std::optional<Timestamp> savedAt_;
    bool syncConflict_ = false;
    std::uint64_t syncEpoch_ = 0;
    int syncHold_ = 0;
    bool workspaceUnloaded_ = false;
    std::optional<std::string> workspaceReadError_;
    std::vector<CarriedCard> carried_;
    int saveFailures_ = 0;
    std::optional<Uuid> saveFailureBanner_;  // id of the "not saved" banner while it may show
    TaskHandle<> autosave_;
    TaskHandle<SaveOutcome> saving_;
    std::unique_ptr<WorkspaceApply> apply_;
    std::unique_ptr<WorkspaceSyncLoop> loop_;
};

// Raises the hold for a replacing operation and, on every way out, lowers it
// again and restarts the sync loop when the operation stopped it.
class WorkspaceSync::HoldGuard {
public:
    explicit HoldGuard(WorkspaceSync* sync) : sync_(sync) { ++sync->syncHold_; }
    HoldGuard(const HoldGuard&) = delete;
    HoldGuard& operator=(const HoldGuard&) = delete;
    ~HoldGuard() {
        if (!sync_) return;
        --sync_->syncHold_;
        if (restart_) sync_->startSyncLoop();
    }
    void restartLoopOnExit() { restart_ = true; }

private:
    QPointer<WorkspaceSync> sync_;
    bool restart_ = false;
};

}  // namespace tolvan::ui
