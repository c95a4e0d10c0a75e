/*
 * Makes the bundles that the window's views work through, all from the one window model. Each
 * method picks the parts its views need, and larger bundles are built from smaller ones: the
 * sidebar takes the sidebar frame, the repositories take the Git areas, and workspace and settings
 * take the connections. The card chips get lookup functions in place of a bundle, which search the
 * model's lists when called. The model must outlive what is made here.
 */
#include "TolvanUI/models/app/WindowAreas.h"

#include "TolvanUI/models/app/AppModel.h"
#include "TolvanUI/models/app/CardContext.h"
#include "TolvanUI/models/app/WindowCardOpeners.h"
#include "TolvanUI/models/banners/Banners.h"
#include "TolvanUI/models/compose/ComposeStacks.h"
#include "TolvanUI/models/connections/ConnectionSchemas.h"
#include "TolvanUI/models/deck/CardFactory.h"
#include "TolvanUI/models/deck/WorkspaceDeck.h"
#include "TolvanUI/models/files/FileTree.h"
#include "TolvanUI/models/find/FileSearch.h"
#include "TolvanUI/models/git/state/GitState.h"
#include "TolvanUI/models/git/steps/GitSteps.h"
#include "TolvanUI/models/history/SQLLibrary.h"
#include "TolvanUI/models/languages/LanguageSupport.h"
#include "TolvanUI/models/preferences/WindowPreferences.h"
#include "TolvanUI/models/projects/FolderAdding.h"
#include "TolvanUI/models/projects/ProjectList.h"
#include "TolvanUI/models/recent/RecentItems.h"
#include "TolvanUI/models/repos/GitRepos.h"
#include "TolvanUI/models/runtime/Clock.h"
#include "TolvanUI/models/runtime/Prefs.h"
#include "TolvanUI/models/runtime/WindowPermissions.h"
#include "TolvanUI/models/scope/Reporter.h"
#include "TolvanUI/models/sidebar/SidebarState.h"
#include "TolvanUI/models/sync/WorkspaceList.h"
#include "TolvanUI/models/sync/WorkspaceSwitching.h"
#include "TolvanUI/models/sync/WorkspaceSync.h"
#include "TolvanUI/models/workspace/StagedEditAnswers.h"

namespace tolvan::ui {

// Judged for the window's current project, so the answer can change when another project is
// chosen.
bool GitAreas::allowsGitWrites() const {
    return WindowPermissions::allowsGitWrites(projects.ownBox(), projects.projects(), projects.projectId());
}

GitAreas WindowAreas::git(AppModel& model) {
    // Filled by position: the values must stand in the order in which the struct declares its
    // members, and a new member there needs its value here.
    return {model, model.projectList(), model.git(), model.gitSteps(), model.gitRepos(), model.clock()};
}

ShellAreas WindowAreas::shell(AppModel& model) {
    // The members are named, and C++ requires the names in the order of their declaration, so
    // reordering the struct means reordering this list.
    return {.projects = model.projectList(),
            .git = model.git(),
            .gitRepos = model.gitRepos(),
            .banners = model.banners(),
            .workspace = model.workspace(),
            .files = model.files(),
            .languages = model.languages(),
            .preferences = model.preferences()};
}

SidebarAreas WindowAreas::sidebar(AppModel& model) {
    // The frame is a bundle of its own, made from the same model, so both show the same sidebar,
    // projects and workspace.
    return {.frame = sidebarFrame(model),
            .scope = model.scope(),
            .projects = model.projectList(),
            .sidebar = model.sidebar(),
            .git = model.git(),
            .workspace = model.workspace(),
            .workspaceList = model.workspaceList(),
            .sync = model.sync(),
            .switching = model.switching(),
            .preferences = model.preferences(),
            .compose = model.compose(),
            .languages = model.languages(),
            .folderAdding = model.folderAdding(),
            .prefs = model.prefs(),
            .clock = model.clock(),
            .boxName = model.boxName()};
}

RepoAreas WindowAreas::repos(AppModel& model) {
    // The window is passed along with its parts, and the Git areas come from git() so that they
    // are put together in one place.
    return {.window = model,
            .scope = model.scope(),
            .git = git(model),
            .workspace = model.workspace(),
            .sidebar = model.sidebar(),
            .reporter = model.reporter(),
            .cards = model.cardLookup(),
            .openers = model.openers(),
            .prefs = model.prefs()};
}

ConnectionAreas WindowAreas::connections(AppModel& model) {
    // Also used as a part of the workspace and settings bundles; a part added here reaches those
    // as well.
    return {.scope = model.scope(),
            .projects = model.projectList(),
            .schemas = model.connectionSchemas(),
            .reporter = model.reporter(),
            .calls = model.calls()};
}

WorkspaceAreas WindowAreas::workspace(AppModel& model) {
    // The reopener is the card factory, and the connections are made by connections() from the
    // same model.
    return {.window = model,
            .scope = model.scope(),
            .projects = model.projectList(),
            .git = model.git(),
            .workspace = model.workspace(),
            .sync = model.sync(),
            .preferences = model.preferences(),
            .stagedAnswers = model.stagedAnswers(),
            .reopener = model.cardFactory(),
            .folderAdding = model.folderAdding(),
            .cards = std::make_shared<const CardContext>(CardContext::of(model)),
            .connections = connections(model)};
}

SettingsAreas WindowAreas::settings(AppModel& model) {
    // Some parts, such as the scope and the schemas, are reached both through the connections
    // bundle and directly; both come from the same model and so agree.
    return {.connections = connections(model),
            .scope = model.scope(),
            .projects = model.projectList(),
            .git = model.git(),
            .gitSteps = model.gitSteps(),
            .tree = model.fileTree(),
            .schemas = model.connectionSchemas(),
            .compose = model.compose(),
            .folderAdding = model.folderAdding(),
            .languages = model.languages(),
            .calls = model.calls(),
            .clock = model.clock()};
}

PaletteCatalogue::Areas WindowAreas::palette(AppModel& model) {
    // The palette offers things from many areas, hence the long list; the order of the names
    // follows the declaration here too.
    return {.projects = model.projectList(),
            .sidebar = model.sidebar(),
            .git = model.git(),
            .gitSteps = model.gitSteps(),
            .gitRepos = model.gitRepos(),
            .preferences = model.preferences(),
            .cards = model.cardLookup(),
            .cardFactory = model.cardFactory(),
            .schemas = model.connectionSchemas(),
            .fileSearch = model.fileSearch(),
            .tree = model.fileTree(),
            .recent = model.recent(),
            .workspaceList = model.workspaceList(),
            .sync = model.sync(),
            .switching = model.switching(),
            .library = model.library()};
}

SidebarFrame::Areas WindowAreas::sidebarFrame(AppModel& model) {
    // Filled by position from nine parts, read row by row; swapping two values would be caught by
    // the compiler only where their types differ.
    return {model.sidebar(),   model.projectList(),  model.git(),
            model.workspace(), model.preferences(),  model.connectionSchemas(),
            model.fileTree(),  model.folderAdding(), model.cardLookup()};
}

CardChipLookups WindowAreas::cardChips(const AppModel& model) {
    CardChipLookups lookups;
    // The lookups capture this plain pointer by value and not the reference parameter, so they
    // stay usable after this method has returned.
    const AppModel* window = &model;
    // A plain search from the front, so the first match wins if an id occurs twice. The match is
    // copied into the result, which stays valid when the list changes later; an unknown id gives
    // nullopt.
    lookups.connection = [window](const std::string& id) -> std::optional<DBConnection> {
        for (const auto& c : window->projectList().allConnections())
            if (c.id == id) return c;
        return std::nullopt;
    };
    // Asked of the Git state by checkout path, where the other three lookups search the project
    // list by id.
    lookups.worktree = [window](const std::string& checkout) { return window->git().worktree(checkout); };
    // Searches the whole repository list, which is empty or out of date until it has been loaded,
    // so a known id can give nullopt early on.
    lookups.repo = [window](const std::string& id) -> std::optional<GitRepo> {
        for (const auto& r : window->projectList().allRepos())
            if (r.id == id) return r;
        return std::nullopt;
    };
    // Works like the connection and repository lookups, over the file roots.
    lookups.root = [window](const std::string& id) -> std::optional<FileRoot> {
        for (const auto& r : window->projectList().allRoots())
            if (r.id == id) return r;
        return std::nullopt;
    };
    return lookups;
}

}  // namespace tolvan::ui
