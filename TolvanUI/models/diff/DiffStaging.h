#pragma once
// What a diff card lets the window stage, unstage, discard and resolve: the
// permissions the window gives, the hooks that carry a request out, and what
// each action concerns, worked out from the card's status on every call. It
// never runs Git and stores no state of the files. GUI thread only.

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <QObject>

#include "TolvanCore/git/status/GitConflictSide.h"
#include "TolvanCore/git/status/GitStatus.h"
#include "TolvanCore/gitdiff/GitDiffSummary.h"
#include "TolvanUI/models/changes/StageState.h"
#include "TolvanUI/models/diff/DiffChangeList.h"
#include "TolvanUI/models/scope/questions/DiffStageRequest.h"
#include "TolvanUI/models/scope/questions/PendingDiscard.h"

namespace tolvan::ui {

class DiffStaging : public QObject {
    Q_OBJECT
public:
    using OnStage = std::function<void(const DiffStageRequest&)>;
    using OnRollback = std::function<void(const PendingDiscard&)>;
    using OnConflict = std::function<void(const std::string& path)>;
    using OnTake = std::function<void(const std::string& path, GitConflictSide side)>;

    // The card's state the staging reads, by reference: the card owns this
    // part and outlives it.
    struct Card {
        const std::string& repoID;
        const std::optional<GitStatus>& status;
        const std::optional<GitDiffSummary>& summary;
        const std::optional<std::string>& selected;
        const DiffChangeList& list;
        std::function<bool()> isWorkingTree;
    };

    explicit DiffStaging(Card card, QObject* parent = nullptr);

    // What the window lets this card do, and its hooks (plain).
    bool canStage() const { return canStage_; }
    bool canDiscard() const { return canDiscard_; }
    bool canResolve() const { return canResolve_; }
    void setPermissions(bool canStage, bool canDiscard, bool canResolve);
    void setOnStage(OnStage onStage) { onStage_ = std::move(onStage); }
    const OnStage& onStage() const { return onStage_; }
    void setOnRollback(OnRollback onRollback) { onRollback_ = std::move(onRollback); }
    void setOnConflict(OnConflict onConflict) { onConflict_ = std::move(onConflict); }
    void setOnTake(OnTake onTake) { onTake_ = std::move(onTake); }
    const OnTake& onTake() const { return onTake_; }

    std::optional<StageState> stageState(const std::string& path) const;
    std::vector<std::pair<std::string, StageState>> stageStates(const std::vector<std::string>& paths) const;
    // Every listed path's state for its row's mark, conflicted ones included.
    std::map<std::string, StageState> stageMarks(const std::vector<std::string>& paths) const;
    std::map<std::string, GitStatusEntry> entriesByPath() const;
    // Stages or unstages `path`, or the selected file; a conflicted one goes
    // to resolving.
    void toggleStage(std::optional<std::string> path = std::nullopt);
    void stageAll(GitStageCommand command, const std::vector<std::string>& paths);
    void toggleFolderStage(const std::vector<std::string>& paths);
    std::optional<StageState> folderStageState(const std::vector<std::string>& paths) const;
    std::vector<std::string> discardPaths(const std::vector<std::string>& paths) const;
    void rollback(const std::vector<std::string>& paths, std::optional<std::string> named);
    void rollbackFolder(const std::string& folder);
    void rollbackAll();
    std::vector<std::string> filesUnder(const std::string& folder) const;

Q_SIGNALS:
    void permissionsChanged();  // canStage, canDiscard, canResolve

private:
    Card card_;
    bool canStage_ = false;
    bool canDiscard_ = false;
    bool canResolve_ = false;
    OnStage onStage_;
    OnRollback onRollback_;
    OnConflict onConflict_;
    OnTake onTake_;
};

}  // namespace tolvan::ui
