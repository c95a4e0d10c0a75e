#pragma once
// The repository section of the sidebar's Git tab: for every repository of
// the window's project a header that folds it and, while it is open, the
// changes and stashes of its active checkout or its worktrees, and its
// branches (starred first, in the user's order). The rows are made from the
// window's Git state whenever it changes (one queued rebuild per
// burst); clicks, menus, the hover button of a branch and the drag of a
// star come back here and end in the Git areas' operations or in their
// pending questions. Opening a repository loads its status, worktrees and stashes;
// the program becoming active refreshes open repositories. The fold flags
// of the Worktrees and Branches groups are the program's, in Prefs; the
// rest of the view state lives as long as the section. GUI thread only.

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <QObject>
#include <QPointer>
#include <QString>

#include "TolvanCore/git/GitRef.h"
#include "TolvanCore/git/GitRepo.h"
#include "TolvanUI/models/repos/RepoRow.h"
#include "TolvanUI/models/repos/RepoSectionHooks.h"
#include "TolvanUI/models/runtime/CoalescedCall.h"

namespace tolvan::ui {

class AgentsOpen;
class CardLookup;
class Clock;
class GitReads;
class GitStepAreas;
class Prefs;
class ProjectScope;
class RepoBranchRows;
class RepoRowActions;
class Reporter;
class SidebarControls;

class RepoSection : public QObject {
    Q_OBJECT
public:
    static constexpr const char* kWorktreesFoldedKey = "sidebar.git.worktreesFolded";
    static constexpr const char* kBranchesFoldedKey = "sidebar.git.branchesFolded";
    static constexpr std::size_t kBranchLimit = 10;
    static constexpr const char* kNoStashHashText =
        "This box lists stashes without their commit. Update it to see what a stash holds.";

    // The window's areas the section reads and acts through.
    struct Areas {
        GitReads& git;
        GitStepAreas& steps;
        const ProjectScope& projects;
        SidebarControls& sidebar;
        Reporter& reporter;
        CardLookup& cards;
        Clock& clock;
        Prefs& prefs;
    };

    explicit RepoSection(Areas areas, QObject* parent = nullptr);
    ~RepoSection() override;

    // The branch rows with their star drag, and what a click or a menu of a
    // row does.
    RepoBranchRows& branches() const { return *branches_; }
    RepoRowActions& actions() const { return *actions_; }

    void setHooks(RepoSectionHooks hooks) { hooks_ = std::move(hooks); }
    const RepoSectionHooks& hooks() const { return hooks_; }
    // Starts the sidebar's add-folder flow ("Add Folder…" of the empty state).
    void setAddRepo(std::function<void()> addRepo) { addRepo_ = std::move(addRepo); }
    void addRepo() const;

    const std::vector<RepoRow>& rows() const { return rows_; }
    const RepoRow* row(const QString& key) const;
    // Builds the rows now (changes are otherwise gathered into one queued
    // rebuild) and starts the loads of repositories that appeared open.
    void refresh();

    // View state.
    // The repositories whose Agents group is open; the group's view folds it.
    AgentsOpen& agentsOpen() const { return *agentsOpen_; }
    const std::set<std::string>& stashesOpen() const { return stashesOpen_; }
    void setStashesOpen(const std::string& checkout, bool open);
    const std::optional<QString>& hovered() const { return hovered_; }
    void setHovered(const QString& rowId, bool hovering);
    bool worktreesFolded() const;
    bool branchesFolded() const;
    void toggleGroup(const std::string& group);

    // Lookups of the loaded state.
    bool isOpen(const std::string& repoId) const;
    bool allowsGitWrites() const;
    std::optional<GitRepo> repo(const std::string& repoId) const;
    std::optional<GitWorktree> holder(const std::string& repoId, const std::string& branch) const;
    QString checkoutName(const std::string& repoId) const;
    Timestamp now() const;
    std::optional<std::string> currentBranch(const std::string& repoId) const;
    std::optional<QString> checkoutLabel(const std::string& repoId) const;
    std::vector<std::string> starredBranches(const std::string& repoId) const;
    static std::map<std::string, GitRef> refsByName(const std::vector<GitRef>& refs);
    static std::map<std::string, GitWorktree> worktreesByBranch(const std::vector<GitWorktree>& worktrees);

Q_SIGNALS:
    void rowsChanged();
    void hoveredChanged();
    void dragChanged();  // draggingStar, dropTarget

private:
    void scheduleRefresh();
    void appendRepository(std::vector<RepoRow>& rows, const GitRepo& repo) const;
    void appendChanges(std::vector<RepoRow>& rows, const std::string& repoId, int level) const;
    void appendStashes(std::vector<RepoRow>& rows, const std::string& checkout, int level) const;
    void appendWorktrees(std::vector<RepoRow>& rows, const GitRepo& repo) const;
    void checkFilterHints();

    Areas areas_;
    QPointer<GitReads> live_;  // gone with the window
    RepoSectionHooks hooks_;
    std::function<void()> addRepo_;
    std::vector<RepoRow> rows_;
    AgentsOpen* agentsOpen_;  // child
    std::set<std::string> stashesOpen_;
    std::optional<QString> hovered_;
    std::map<std::string, bool> shownOpen_;   // repository id -> open state its loads ran for
    std::map<std::string, bool> driversOff_;  // checkout id -> localDriversOff last seen
    CoalescedCall refreshOnce_{this, [this] { refresh(); }};
    std::unique_ptr<RepoBranchRows> branches_;
    std::unique_ptr<RepoRowActions> actions_;
};

}  // namespace tolvan::ui
