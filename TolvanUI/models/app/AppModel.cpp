/*
 * Builds one window's models and ties them together. Most of the work is in the constructor, whose
 * statement order follows the references the models take: the project list and banners come first,
 * then the git state, then the cards, sidebar, file tree and git steps, and last the synchronising
 * and switching that use them. Where two models need each other, the later one is handed back
 * through a setter or a callback that looks it up when called. The remaining methods answer from
 * these models or pass calls on to them.
 */
#include "TolvanUI/models/app/AppModel.h"

#include <algorithm>

#include "TolvanCore/base/ErrorCodes.h"
#include "TolvanCore/base/ErrorWording.h"
#include "TolvanCore/db/DBConnection.h"
#include "TolvanCore/files/FileRoot.h"
#include "TolvanCore/git/GitRepo.h"
#include "TolvanCore/workspace/Project.h"
#include "TolvanUI/models/app/ModelCommandWindow.h"
#include "TolvanUI/models/app/WindowAreas.h"
#include "TolvanUI/models/app/WindowCardOpeners.h"
#include "TolvanUI/models/banners/Banners.h"
#include "TolvanUI/models/cards/CardModel.h"
#include "TolvanUI/models/cards/WorkspaceCard.h"
#include "TolvanUI/models/compose/ComposeStacks.h"
#include "TolvanUI/models/connections/ConnectionSchemas.h"
#include "TolvanUI/models/deck/CardFactory.h"
#include "TolvanUI/models/deck/CardSwitcher.h"
#include "TolvanUI/models/deck/WorkspaceDeck.h"
#include "TolvanUI/models/definitions/DefinitionOpening.h"
#include "TolvanUI/models/files/FileTree.h"
#include "TolvanUI/models/find/FileSearch.h"
#include "TolvanUI/models/find/FindInFiles.h"
#include "TolvanUI/models/git/state/GitAvailability.h"
#include "TolvanUI/models/git/state/GitCardLinks.h"
#include "TolvanUI/models/git/state/GitChangeFeed.h"
#include "TolvanUI/models/git/state/GitState.h"
#include "TolvanUI/models/git/state/GitStepRunner.h"
#include "TolvanUI/models/git/steps/GitSteps.h"
#include "TolvanUI/models/git/steps/PickActions.h"
#include "TolvanUI/models/git/steps/RemovalActions.h"
#include "TolvanUI/models/history/SQLLibrary.h"
#include "TolvanUI/models/keys/AppCommands.h"
#include "TolvanUI/models/languages/LanguageSupport.h"
#include "TolvanUI/models/preferences/WindowPreferences.h"
#include "TolvanUI/models/projects/FolderAdding.h"
#include "TolvanUI/models/projects/MemberIds.h"
#include "TolvanUI/models/recent/RecentItems.h"
#include "TolvanUI/models/repos/BranchStars.h"
#include "TolvanUI/models/repos/GitRepos.h"
#include "TolvanUI/models/runtime/Clock.h"
#include "TolvanUI/models/runtime/Prefs.h"
#include "TolvanUI/models/runtime/SetIfChanged.h"
#include "TolvanUI/models/runtime/WindowPermissions.h"
#include "TolvanUI/models/scope/GitAreas.h"
#include "TolvanUI/models/shellcard/ShellCards.h"
#include "TolvanUI/models/sidebar/ProjectRestore.h"
#include "TolvanUI/models/sidebar/SidebarState.h"
#include "TolvanUI/models/sync/WorkspaceList.h"
#include "TolvanUI/models/sync/WorkspaceSwitching.h"
#include "TolvanUI/models/sync/WorkspaceSync.h"
#include "TolvanUI/models/workspace/StagedEditAnswers.h"
#include "TolvanUI/models/workspace/Workspace.h"

namespace tolvan::ui {

// Members are initialised in the order the class declares them, whatever the order written here,
// so calls_, prefs_ and boxName_ have to be declared before projectList_, and projectList_ before
// banners_. The banners' callback reads git_ when it runs, and git_ is set only further down, so
// it must not run during the first steps of this constructor.
AppModel::AppModel(ClientCalls calls, Clock& clock, Prefs& prefs, QString boxName, std::optional<std::string> projectId,
                   QObject* parent)
    : QObject(parent),
      calls_(std::move(calls)),
      clock_(clock),
      prefs_(prefs),
      boxName_(std::move(boxName)),
      projectList_(std::make_unique<ProjectList>(calls_, prefs_, boxName_, std::move(projectId))),
      banners_(std::make_unique<Banners>(*projectList_, [this] { git_->availability().markGitMissing(); })),
      workspace_(new Workspace(this)) {
    workspace_->useSettings(&clock_, &prefs_);
    cardFactory_ = std::make_unique<CardFactory>(*workspace_, *banners_);
    // The banners need the project list to be built, so the list gets its reporter only now.
    projectList_->setReporter(*banners_);
    // These callbacks capture the window rather than the models, because git_ and switching_ do
    // not exist yet. They are looked up at the time of the call, which therefore has to come after
    // construction.
    folderAdding_ = std::make_unique<FolderAdding>(
        calls_, *projectList_, *banners_,
        FolderAdding::Window{[this] { return git_->gitMissing(); },
                             [this](std::string id) { return switching_->switchProject(std::move(id)); },
                             [this](std::string repoId, std::string folder) {
                                 return git_->workInFolder(std::move(repoId), std::move(folder));
                             }});
    stagedAnswers_ = std::make_unique<StagedEditAnswers>(*workspace_, *banners_);
    workspaceList_ = std::make_unique<WorkspaceList>(calls_, *projectList_);
    git_ = std::make_unique<GitState>(calls_, clock_, prefs_, boxName_, *projectList_, *banners_, cardLookup());
    // Closes the circle between the two: the git state was built with the banners, and the banners
    // now get their lookups into it. An unknown checkout gives no folder. The bare pointer is good
    // for as long as git_ holds this same object.
    banners_->setWorktreeFolder([git = git_.get()](const std::string& checkout) -> std::optional<std::string> {
        if (const auto worktree = git->worktree(checkout)) return worktree->path;
        return std::nullopt;
    });
    banners_->setCheckoutStatus([git = git_.get()](const std::string& checkout) -> std::optional<GitStatus> {
        return git->repoStatus(checkout);
    });
    connect(git_.get(), &GitReads::repoStatusChanged, banners_.get(), &Banners::statusesChanged);
    git_->feed().setFileCardRefresh(
        [this](std::set<std::string> repoIds) { return cardFactory_->refreshFileCardsOf(std::move(repoIds)); });
    // The guarded pointer turns a definition opened after the window is gone into a call that does
    // nothing.
    git_->links().setOpenDefinition([self = QPointer<AppModel>(this)](const SymbolHit& hit, const CardModel* from) {
        if (self) DefinitionOpening::openDefinition(*self, hit, from);
    });
    connectionSchemas_ = std::make_unique<ConnectionSchemas>(*projectList_, *banners_, calls_, clock_);
    // Selecting a connection asks for its schema through this hook, since the project list was
    // built before the schemas.
    projectList_->setOnConnectionSelected(
        [schemas = connectionSchemas_.get()](const std::string& id) { schemas->wantSchema(id); });
    openers_ = std::make_unique<WindowCardOpeners>(*this, calls_, clock_, prefs_);
    commands_ = std::make_unique<AppCommands>(cardLookup(), reporter(), [this](SystemActions* system) {
        return std::unique_ptr<CommandWindow>(std::make_unique<ModelCommandWindow>(*this, nullptr, system));
    });
    // The project id is asked of the list because the constructor's own parameter was moved into
    // it above.
    sidebar_ = std::make_unique<SidebarState>(prefs_, boxName_, projectList_->projectId());
    library_ = std::make_unique<SQLLibrary>(reporter(), cardLookup(), *connectionSchemas_, calls_, clock_);
    compose_ =
        std::make_unique<ComposeStacks>(*projectList_, *banners_, *workspace_, *connectionSchemas_, calls_, clock_);
    // The sidebar was built before the compose stacks, so it gets them by setter.
    sidebar_->setCompose(compose_.get());
    shellCards_ =
        new ShellCards(*compose_, *projectList_, *git_, *workspace_, *banners_, calls_, clock_, prefs_, boxName_, this);
    // The factory can still be asked for a card after shellCards_ is deleted, as the destructor
    // does that before the members go; the guarded pointer then yields no card instead of a
    // dangling call.
    cardFactory_->setCardBuilder(CardBody::Kind::Shell,
                                 [shells = QPointer<ShellCards>(shellCards_)](const CardBody& body) {
                                     return shells ? shells->makeStoredCard(body) : std::unique_ptr<CardModel>();
                                 });
    fileSearch_ = std::make_unique<FileSearch>(
        scope(), [adding = folderAdding_.get()] { return adding->loadFileRoots(); }, calls_, clock_);
    find_ = std::make_unique<FindInFiles>(clock_);
    switcherDeck_ = std::make_unique<WorkspaceDeck>(*workspace_);
    cardSwitcher_ = std::make_unique<CardSwitcher>(*switcherDeck_);
    // Whether or not the panel is on screen: the last card going closes it.
    connect(workspace_, &Workspace::cardsChanged, cardSwitcher_.get(), &CardSwitcher::cardsChanged);
    connect(workspace_, &Workspace::focusedIdChanged, cardSwitcher_.get(), &CardSwitcher::rowsChanged);
    // A card flagged by its key while the panel is open shows its flag at once.
    connect(workspace_, &Workspace::cardsChanged, cardSwitcher_.get(), [this] {
        // Runs again at every change of the cards, so cards that stay are offered again. The
        // unique connection refuses those: with three cards connected and a fourth added, four
        // connects are tried and one is made. Without it a flag change would refresh the rows once
        // for each earlier run. Qt can tell duplicates only for member function slots, so a lambda
        // would not do as the receiver here.
        for (const auto& card : workspace_->cards())
            connect(card.get(), &WorkspaceCard::flaggedChanged, cardSwitcher_.get(), &CardSwitcher::rowsChanged,
                    Qt::UniqueConnection);
    });
    fileTree_ = std::make_unique<FileTree>(
        *projectList_, *git_, *banners_, [adding = folderAdding_.get()] { return adding->loadFileRoots(); }, calls_,
        prefs_, boxName_);
    languages_ = std::make_unique<LanguageSupport>(
        *projectList_, *files_, *banners_, [adding = folderAdding_.get()] { return adding->loadFileRoots(); }, calls_,
        clock_, prefs_, boxName_);
    // Coming back to the program reads every folder listing the tree holds.
    sidebar_->setRefreshListings([tree = fileTree_.get()] { return tree->rereadAll(); });
    // Both closures use the sidebar's Files list, so a fold the tree stores with the second is
    // what it reads back with the first.
    fileTree_->setRootFolds({[sidebar = sidebar_.get()](const std::string& checkout) {
                                 return sidebar->folds().isOpen(checkout, SidebarFolds::List::Files, true);
                             },
                             [sidebar = sidebar_.get()](const std::string& checkout, bool open) {
                                 sidebar->setFold(checkout, open, SidebarFolds::List::Files);
                             }});
    gitSteps_ = new GitSteps(calls_, *banners_, *projectList_, cardLookup(), *git_, this);
    // The log cards' revert and cherry-pick entries show from now on.
    cardFactory_->setLogPickHook(gitSteps_->picks().askPickHook());
    gitRepos_ = new GitRepos(
        calls_, prefs_, boxName_, *banners_, *projectList_, cardLookup(), *git_, *gitSteps_,
        {[this] {
             // Asks for the sidebar first, then picks its database tab. preferences_ is created
             // further down, so this callback works only once the constructor has passed that
             // point.
             Q_EMIT commands_->sidebarWanted();
             preferences_->setSidebarTab(SidebarTab::Db);
         },
         [this](std::function<QCoro::Task<>()> open) { return cardFactory_->openInSplit(std::move(open)); }},
        this);
    // A confirmed repository removal leaves the box's list through the
    // repository state, which also drops what the window held of it.
    gitSteps_->removals().setRepoRemover(
        [stars = &gitRepos_->stars()](std::string repoId) { return stars->removeRepo(std::move(repoId)); });
    // The step runner loads stashes through the git state, so what it reads lands in the same
    // place the window's other git models read from.
    gitSteps_->runner().setStashLoader(
        [git = git_.get()](std::string checkout, bool force) { return git->loadStashes(std::move(checkout), force); });
    gitAreas_ = std::make_unique<GitAreas>(WindowAreas::git(*this));
    preferences_ = std::make_unique<WindowPreferences>(prefs_);
    restoring_ = std::make_unique<ProjectRestore>(scope(), boxName_, *fileTree_, *sidebar_);
    recent_ = std::make_unique<RecentItems>(calls_, clock_, *projectList_);
    // Comes after the workspace list, the recent items and the git state because it takes
    // references to them. Cards are made through the factory, so synchronised cards are built the
    // same way as the window's others.
    sync_ = std::make_unique<WorkspaceSync>(
        calls_, clock_, prefs_, boxName_, *projectList_, *workspace_, *banners_, *workspaceList_, *recent_, *git_,
        WorkspaceSync::Window{[this](const Card& card) { return cardFactory_->makeWorkspaceCard(card); },
                              [this](bool all) { return cardFactory_->refreshFileCards(all); }});
    switching_ = std::make_unique<WorkspaceSwitching>(calls_, clock_, *sync_, *projectList_, *workspace_, *banners_,
                                                      *workspaceList_, *recent_, *git_,
                                                      [this](const std::optional<std::string>& previousProject) {
                                                          // Pinned files are loaded before the tree is
                                                          // restored; the previous project's id is passed on
                                                          // so that the restore knows which project was left.
                                                          restoring_->loadPinnedFiles();
                                                          restoring_->restoreFileTree(previousProject);
                                                      });
}

// The project list seen through its base type and read-only, for models that need to know the
// current project but not to change it.
const ProjectScope& AppModel::scope() const { return *projectList_; }

Reporter& AppModel::reporter() { return *banners_; }

CardOpeners& AppModel::openers() const { return *openers_; }

// The shell cards are a QObject child, and children are deleted only after this class's members
// are destroyed. Left to that, they would outlive the compose stacks they refer to, so they go by
// hand here; deleting a child also takes it off its parent's list, so it is not deleted twice.
AppModel::~AppModel() {
    // Before the compose area it serves goes.
    delete shellCards_;
    // Cleared so that nothing run during the rest of the teardown finds a dangling pointer; the
    // background fetch is then stopped while git_ still exists.
    shellCards_ = nullptr;
    git_->availability().stopBackgroundFetch();
}

// Worked out from the project list at each call, so the answer follows the current project and has
// no copy that could go stale.
bool AppModel::allowsGitWrites() const {
    return WindowPermissions::allowsGitWrites(projectList_->ownBox(), projectList_->projects(),
                                              projectList_->projectId());
}

// Asks about the given root, not the current project, so two roots in one window can get different
// answers.
bool AppModel::allowsFileEdits(const std::string& rootId) const {
    return WindowPermissions::allowsFileEdits(projectList_->ownBox(), projectList_->projects(), rootId);
}

std::unique_ptr<CardModel> AppModel::makeCardModel(const CardBody& body) { return cardFactory_->makeCardModel(body); }

}  // namespace tolvan::ui
