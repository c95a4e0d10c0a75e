#pragma once
// The model of one project window: the box's projects and the window's
// scope of them, the open workspace (its sync with the box and the switching
// of workspaces and projects are areas of their own), and the areas the
// window's views reach. Every call to the box goes through its ClientCalls.
// GUI thread only; coroutines check the model (QPointer), then the token,
// then the sync epoch after every await. Box calls are named lambdas moved
// into ClientCalls::run: g++ 12 destroys a lambda temporary inside a
// co_await expression twice.

#include <memory>
#include <optional>
#include <string>

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>

#include "TolvanCore/db/DBConnection.h"
#include "TolvanCore/json/Uuid.h"
#include "TolvanCore/workspace/Card.h"
#include "TolvanUI/models/languages/FilesState.h"
#include "TolvanUI/models/projects/ProjectList.h"
#include "TolvanUI/models/runtime/ClientCalls.h"
#include "TolvanUI/models/runtime/SidebarTab.h"
#include "TolvanUI/models/scope/BannerAction.h"
#include "TolvanUI/models/scope/CardLookup.h"
#include "TolvanUI/models/scope/ProjectScope.h"
#include "TolvanUI/models/workspace/Workspace.h"

namespace tolvan::ui {

class AppCommands;
class Banners;
class CardSwitcher;
class Clock;
class ComposeStacks;
class FileTree;
class FolderAdding;
class ConnectionSchemas;
class FileSearch;
class FindInFiles;
class LanguageSupport;
class GitState;
class GitRepos;
class GitSteps;
struct GitAreas;
class Prefs;
class ProjectRestore;
class Reporter;
class CardFactory;
class CardModel;
class RecentItems;
class SidebarState;
class ShellCards;
class SQLLibrary;
class StagedEditAnswers;
class WindowCardOpeners;
class WindowPreferences;
class WorkspaceDeck;
class WorkspaceList;
class WorkspaceSwitching;
class WorkspaceSync;

class AppModel : public QObject, public CardLookup {
    Q_OBJECT
public:
    AppModel(ClientCalls calls, Clock& clock, Prefs& prefs, QString boxName, std::optional<std::string> projectId,
             QObject* parent = nullptr);
    ~AppModel() override;

    // The narrow views areas receive instead of the whole window model.
    Reporter& reporter();
    const ProjectScope& scope() const;
    CardLookup& cardLookup() { return *this; }

    // Box and projects
    const QString& boxName() const { return boxName_; }
    const ClientCalls& calls() const override { return calls_; }
    Clock& clock() const override { return clock_; }
    Prefs& prefs() const { return prefs_; }
    // The box's projects and the window's scope of them.
    ProjectList& projectList() const { return *projectList_; }

    // Permissions
    bool allowsGitWrites() const;
    bool allowsFileEdits(const std::string& rootId) const;

    // The information and error banners; the window's reporter.
    Banners& banners() const { return *banners_; }

    // The open workspace
    Workspace& workspace() const override { return *workspace_; }
    // The project's saved workspaces, the row being named, the reveal count.
    WorkspaceList& workspaceList() const { return *workspaceList_; }
    // The open workspace kept saved and in step with other devices.
    WorkspaceSync& sync() const { return *sync_; }
    // Opening, making and deleting workspaces and projects.
    WorkspaceSwitching& switching() const { return *switching_; }

    std::unique_ptr<CardModel> makeCardModel(const CardBody& body) override;
    // Building, reopening, splitting and refreshing the open cards.
    CardFactory& cardFactory() const { return *cardFactory_; }
    // Every card kind opens through these.
    CardOpeners& openers() const override;
    // The answers to the staged-edit question.
    StagedEditAnswers& stagedAnswers() const { return *stagedAnswers_; }

    // What the project's windows opened lately, kept on the box.
    RecentItems& recent() const { return *recent_; }

    // The window's Git state: refs, worktrees, statuses, stashes, remotes, the
    // Git environment, the change feed, the background fetch and Git cards.
    GitState& git() const { return *git_; }

    // Per repository: trust, palette, stars, removal, agents, worktree databases.
    GitRepos& gitRepos() const { return *gitRepos_; }

    // Git steps: the runner (one step per checkout), questions and actions.
    GitSteps& gitSteps() const { return *gitSteps_; }
    // The Git areas above and the project list, gathered once for the card
    // views, which hold them by reference.
    const GitAreas& gitAreas() const { return *gitAreas_; }

    // Language support
    FilesState& files() const { return *files_; }
    // Language packs, install prompts and the per-root status loop.
    LanguageSupport& languages() const { return *languages_; }
    // The palette's file and symbol hits.
    FileSearch& fileSearch() const { return *fileSearch_; }
    // The find panel's query and the last search's results.
    FindInFiles& find() const { return *find_; }
    // The card switcher: open or not, its selection, its query and marks.
    CardSwitcher& cardSwitcher() const { return *cardSwitcher_; }
    // The sidebar's file tree: listings, open folders and pinned files.
    FileTree& fileTree() const { return *fileTree_; }
    // Connections and their schemas: loads, saves, deletes.
    ConnectionSchemas& connectionSchemas() const { return *connectionSchemas_; }
    // The sidebar's folds and the request pending for it.
    SidebarState& sidebar() const { return *sidebar_; }
    // Compose stacks of the project's roots, their actions and defaults.
    ComposeStacks& compose() const { return *compose_; }
    // Query history, snippets and placeholder values; derived query cards.
    SQLLibrary& library() const { return *library_; }
    // Shell cards: where commands run, opening cards, approvals, the picker's lists.
    ShellCards& shellCards() const { return *shellCards_; }

    // Restoring what this computer keeps per project.
    ProjectRestore& restoring() const { return *restoring_; }

    // The window's settings: cards list, sidebar tab, shortcut sheet.
    using SidebarTab = tolvan::ui::SidebarTab;
    WindowPreferences& preferences() const { return *preferences_; }

    // The keymap's app commands and Close Card, a new SQL card, the
    // current connection.
    AppCommands& commands() const { return *commands_; }

    // Adding folders to projects, and projects made of one folder.
    FolderAdding& folderAdding() const { return *folderAdding_; }

private:
    ClientCalls calls_;
    Clock& clock_;
    Prefs& prefs_;
    QString boxName_;

    std::unique_ptr<ProjectList> projectList_;

    std::unique_ptr<Banners> banners_;
    std::unique_ptr<StagedEditAnswers> stagedAnswers_;
    std::unique_ptr<WorkspaceList> workspaceList_;

    Workspace* workspace_ = nullptr;  // child; never replaced
    std::unique_ptr<RecentItems> recent_;
    std::unique_ptr<FolderAdding> folderAdding_;
    std::unique_ptr<CardFactory> cardFactory_;
    std::unique_ptr<WindowCardOpeners> openers_;
    std::unique_ptr<AppCommands> commands_;
    std::unique_ptr<GitState> git_;
    std::unique_ptr<FilesState> files_ = std::make_unique<FilesState>();
    std::unique_ptr<ConnectionSchemas> connectionSchemas_;
    std::unique_ptr<SidebarState> sidebar_;
    std::unique_ptr<SQLLibrary> library_;
    std::unique_ptr<ComposeStacks> compose_;
    ShellCards* shellCards_ = nullptr;  // a child
    std::unique_ptr<FileSearch> fileSearch_;
    std::unique_ptr<FindInFiles> find_;
    std::unique_ptr<WorkspaceDeck> switcherDeck_;  // before the switcher that uses it
    std::unique_ptr<CardSwitcher> cardSwitcher_;
    std::unique_ptr<FileTree> fileTree_;
    std::unique_ptr<LanguageSupport> languages_;
    std::unique_ptr<WindowPreferences> preferences_;
    std::unique_ptr<ProjectRestore> restoring_;
    GitSteps* gitSteps_ = nullptr;  // child; never replaced
    GitRepos* gitRepos_ = nullptr;  // child; never replaced
    std::unique_ptr<GitAreas> gitAreas_;
    // Last: they go first, and use much of the above.
    std::unique_ptr<WorkspaceSync> sync_;
    std::unique_ptr<WorkspaceSwitching> switching_;
};

}  // namespace tolvan::ui
