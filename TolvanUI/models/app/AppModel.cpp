#include "TolvanUI/models/app/AppModel.h"

#include <algorithm>

#include "TolvanCore/client/ErrorCodes.h"
#include "TolvanCore/db/DBConnection.h"
#include "TolvanCore/files/FileRoot.h"
#include "TolvanCore/git/GitRepo.h"
#include "TolvanCore/text/ErrorWording.h"
#include "TolvanCore/workspace/Project.h"
#include "TolvanUI/models/app/CardOpeners.h"
#include "TolvanUI/models/app/MemberIds.h"
#include "TolvanUI/models/app/WindowRestore.h"
#include "TolvanUI/models/app/WindowPermissions.h"
#include "TolvanUI/models/cards/CardModel.h"
#include "TolvanUI/models/compose/ComposeStacks.h"
#include "TolvanUI/models/connections/ConnectionSchemas.h"
#include "TolvanUI/models/deck/CardSwitcher.h"
#include "TolvanUI/models/deck/WorkspaceDeck.h"
#include "TolvanUI/models/files/FileSearch.h"
#include "TolvanUI/models/find/FindInFiles.h"
#include "TolvanUI/models/files/FileTree.h"
#include "TolvanUI/models/git/BranchStars.h"
#include "TolvanUI/models/git/GitRepos.h"
#include "TolvanUI/models/git/GitState.h"
#include "TolvanUI/models/git/GitStepRunner.h"
#include "TolvanUI/models/git/GitSteps.h"
#include "TolvanUI/models/git/RemovalActions.h"
#include "TolvanUI/models/history/SQLLibrary.h"
#include "TolvanUI/models/languages/LanguageSupport.h"
#include "TolvanUI/models/preferences/WindowPreferences.h"
#include "TolvanUI/models/recent/RecentItems.h"
#include "TolvanUI/models/runtime/Clock.h"
#include "TolvanUI/models/runtime/Prefs.h"
#include "TolvanUI/models/runtime/SetIfChanged.h"
#include "TolvanUI/models/shellcard/ShellCards.h"
#include "TolvanUI/models/sidebar/SidebarState.h"
#include "TolvanUI/models/workspace/StagedEditAnswers.h"
#include "TolvanUI/models/workspace/Workspace.h"
#include "TolvanUI/models/workspace/WorkspaceCard.h"
#include "TolvanUI/models/definitions/DefinitionOpening.h"
#include "TolvanUI/models/banners/Banners.h"
#include "TolvanUI/models/sync/WorkspaceList.h"

namespace tolvan::ui {

// The window's scope as its areas read it, over the lists the model keeps.
class AppModel::Scope final : public ProjectScope {
public:
    explicit Scope(const AppModel& model) : model_(model) {}
    bool ownBox() const override { return model_.ownBox_; }
    const std::optional<std::string>& projectId() const override { return model_.projectId_; }
    const std::vector<FileRoot>& roots() const override { return model_.roots_; }
    const std::vector<GitRepo>& repos() const override { return model_.repos_; }
    const std::vector<DBConnection>& connections() const override { return model_.connections_; }
    const std::vector<FileRoot>& allRoots() const override { return model_.allRoots_; }
    const std::vector<GitRepo>& allRepos() const override { return model_.allRepos_; }
    const std::vector<DBConnection>& allConnections() const override { return model_.allConnections_; }
    const std::optional<std::string>& selectedConnectionId() const override { return model_.selectedConnectionId_; }

private:
    const AppModel& model_;
};

AppModel::AppModel(ClientCalls calls, Clock& clock, Prefs& prefs, QString boxName,
                   std::optional<std::string> projectId, QObject* parent)
    : QObject(parent), calls_(std::move(calls)), clock_(clock), prefs_(prefs), boxName_(std::move(boxName)),
      projectId_(std::move(projectId)), scope_(std::make_unique<Scope>(*this)),
      banners_(std::make_unique<Banners>(*scope_, [this] { git_->markGitMissing(); })), workspace_(new Workspace(this)),
      workspaceId_(Uuid::random()), restore_(std::make_shared<WindowRestore>()) {
    workspace_->useSettings(&clock_, &prefs_);
    stagedAnswers_ = std::make_unique<StagedEditAnswers>(*workspace_, *banners_);
    workspaceList_ = std::make_unique<WorkspaceList>(calls_, *scope_);
    git_ = std::make_unique<GitState>(*this, calls_, clock_, prefs_);
    git_->setOpenDefinition([self = QPointer<AppModel>(this)](const SymbolHit& hit, const CardModel* from) {
        if (self) DefinitionOpening::openDefinition(*self, hit, from);
    });
    connectionSchemas_ = std::make_unique<ConnectionSchemas>(*this, calls_, clock_);
    openers_ = std::make_unique<CardOpeners>(*this, calls_, clock_, prefs_);
    sidebar_ = std::make_unique<SidebarState>(prefs_, boxName_, projectId_);
    library_ = std::make_unique<SQLLibrary>(reporter(), cardLookup(), *connectionSchemas_, calls_, clock_);
    compose_ = std::make_unique<ComposeStacks>(*this, calls_, clock_);
    sidebar_->setCompose(compose_.get());
    shellCards_ = new ShellCards(*this);
    fileSearch_ = std::make_unique<FileSearch>(scope(), [this] { return loadFileRoots(); }, calls_, clock_);
    find_ = std::make_unique<FindInFiles>(clock_);
    switcherDeck_ = std::make_unique<WorkspaceDeck>(*workspace_);
    cardSwitcher_ = std::make_unique<CardSwitcher>(*switcherDeck_);
    // Whether or not the panel is on screen: the last card going closes it.
    connect(workspace_, &Workspace::cardsChanged, cardSwitcher_.get(), &CardSwitcher::cardsChanged);
    connect(workspace_, &Workspace::focusedIdChanged, cardSwitcher_.get(), &CardSwitcher::rowsChanged);
    // A card flagged by its key while the panel is open shows its flag at once.
    connect(workspace_, &Workspace::cardsChanged, cardSwitcher_.get(), [this] {
        for (const auto& card : workspace_->cards())
            connect(card.get(), &WorkspaceCard::flaggedChanged, cardSwitcher_.get(), &CardSwitcher::rowsChanged,
                    Qt::UniqueConnection);
    });
    fileTree_ = std::make_unique<FileTree>(*this, calls_, prefs_);
    languages_ = std::make_unique<LanguageSupport>(*this);
    // Coming back to the program reads every folder listing the tree holds.
    sidebar_->setRefreshListings([tree = fileTree_.get()] { return tree->rereadAll(); });
    fileTree_->setRootFolds({[sidebar = sidebar_.get()](const std::string& checkout) {
                                 return sidebar->folds().isOpen(checkout, SidebarFolds::List::Files, true);
                             },
                             [sidebar = sidebar_.get()](const std::string& checkout, bool open) {
                                 sidebar->setFold(checkout, open, SidebarFolds::List::Files);
                             }});
    gitSteps_ = new GitSteps(*this, this);
    gitRepos_ = new GitRepos(*this, this);
    // A confirmed repository removal leaves the box's list through the
    // repository state, which also drops what the window held of it.
    gitSteps_->removals().setRepoRemover(
        [stars = &gitRepos_->stars()](std::string repoId) { return stars->removeRepo(std::move(repoId)); });
    gitSteps_->runner().setStashLoader([git = git_.get()](std::string checkout, bool force) {
        return git->loadStashes(std::move(checkout), force);
    });
    preferences_ = std::make_unique<WindowPreferences>(prefs_);
    recent_ = std::make_unique<RecentItems>(calls_, clock_, *scope_);
}

const ProjectScope& AppModel::scope() const { return *scope_; }

Reporter& AppModel::reporter() { return *banners_; }

AppModel::~AppModel() {
    // Before the compose area it serves goes.
    delete shellCards_;
    shellCards_ = nullptr;
    // Tasks hold the model weakly; cancelling wakes their sleeps so they end.
    autosave_.cancel();
    git_->stopBackgroundFetch();
}

Timestamp AppModel::wallNow() const {
    return Timestamp::fromMillis(std::chrono::duration_cast<std::chrono::milliseconds>(
                                     clock_.wallNow().time_since_epoch())
                                     .count());
}

void AppModel::setSelectedConnectionId(const std::optional<std::string>& id) {
    setIfChanged(this, selectedConnectionId_, id, &AppModel::selectedConnectionIdChanged);
    // Every set asks for the schema, also an unchanged one: the loader
    // returns at once when the schema is there or loading.
    if (id) connectionSchemas_->wantSchema(*id);
}

void AppModel::setAllRepos(std::vector<GitRepo> repos) {
    allRepos_ = std::move(repos);
    scopeToProject();
}

void AppModel::setAllRoots(std::vector<FileRoot> roots) {
    allRoots_ = std::move(roots);
    scopeToProject();
}

void AppModel::setAllConnections(std::vector<DBConnection> connections) {
    allConnections_ = std::move(connections);
    scopeToProject();
}

bool AppModel::allowsGitWrites() const { return WindowPermissions::allowsGitWrites(ownBox_, projects_, projectId_); }

bool AppModel::allowsFileEdits(const std::string& rootId) const {
    return WindowPermissions::allowsFileEdits(ownBox_, projects_, rootId);
}

void AppModel::setProjects(std::vector<Project> projects) {
    setIfChanged(this, projects_, std::move(projects), &AppModel::projectsChanged);
}

void AppModel::setProjectId(const std::optional<std::string>& id) {
    setIfChanged(this, projectId_, id, &AppModel::projectIdChanged);
}

void AppModel::rememberProject() {
    if (!projectId_) return;
    prefs_.setString(QStringLiteral("project.last.") + Prefs::keyPart(boxName_), QString::fromStdString(*projectId_));
}

void AppModel::scopeToProject() {
    const Project* project = nullptr;
    for (const Project& p : projects_)
        if (projectId_ && p.id == *projectId_) project = &p;

    // A repository root would follow its active worktree; the worktree lists
    // that say where one lives belong to the Git model, so roots stay as the
    // box lists them until it is there.
    const auto throughWorktree = [](const FileRoot& root) { return root; };

    std::vector<DBConnection> connections;
    std::vector<GitRepo> repos;
    std::vector<FileRoot> roots;
    if (project) {
        for (const DBConnection& c : allConnections_)
            if (std::find(project->connections.begin(), project->connections.end(), c.id) != project->connections.end())
                connections.push_back(c);
        for (const std::string& id : project->repos)
            for (const GitRepo& repo : allRepos_)
                if (repo.id == id) repos.push_back(repo);
        for (const FileRoot& root : allRoots_)
            if (project->containsRoot(root.id)) roots.push_back(throughWorktree(root));
    } else {
        connections = allConnections_;
        repos = allRepos_;
        for (const FileRoot& root : allRoots_) roots.push_back(throughWorktree(root));
    }
    const bool changed = connections != connections_ || repos != repos_ || roots != roots_;
    connections_ = std::move(connections);
    repos_ = std::move(repos);
    roots_ = std::move(roots);
    if (changed) {
        Q_EMIT scopeChanged();
        Q_EMIT scope_->scopeChanged();
    }

    if (project && selectedConnectionId_ &&
        std::find(project->connections.begin(), project->connections.end(), *selectedConnectionId_) ==
            project->connections.end())
        setSelectedConnectionId(connections_.empty() ? std::nullopt : std::optional(connections_.front().id));
}

QString AppModel::boxTitle() const {
    return boxName_ == QStringLiteral("this computer") ? QStringLiteral("This Computer") : boxName_;
}

QString AppModel::windowTitle() const {
    for (const Project& p : projects_)
        if (projectId_ && p.id == *projectId_) return QString::fromStdString(p.name);
    return boxTitle();
}

std::string AppModel::uniqueProjectId(std::string_view name) const {
    std::vector<std::string> taken;
    for (const Project& p : projects_) taken.push_back(p.id);
    return MemberIds::forProject(name, taken);
}

void AppModel::setCardBuilder(CardBody::Kind kind, CardBuilder builder) { builders_[kind] = std::move(builder); }

}  // namespace tolvan::ui
