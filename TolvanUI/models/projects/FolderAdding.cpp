// Adding a picked folder to a project, as a Git repository or a plain folder.

#include "TolvanUI/models/projects/FolderAdding.h"

#include <filesystem>
#include <fstream>

#include <QPointer>

#include "TolvanCore/client/TolvanFilesClient.h"
#include "TolvanCore/client/TolvanGitClient.h"
#include "TolvanCore/client/TolvanWorkspaceClient.h"
#include "TolvanCore/files/FileRoot.h"
#include "TolvanCore/git/GitRepo.h"
#include "TolvanCore/io/CanonicalPath.h"
#include "TolvanCore/workspace/PickedFolder.h"
#include "TolvanCore/workspace/Project.h"
#include "TolvanUI/models/projects/MemberIds.h"
#include "TolvanUI/models/projects/ProjectList.h"
#include "TolvanUI/models/scope/Reporter.h"

namespace tolvan::ui {
namespace {

// A folder is a repository's top when it holds ".git", a folder or a file
// (a worktree's or a submodule's pointer file).
bool folderHoldsGit(const std::string& path) {
    // With the error code, a path that cannot be examined counts as holding no repository instead
    // of throwing.
    std::error_code ec;
    return std::filesystem::exists(std::filesystem::path(path) / ".git", ec);
}

// The main checkout of the linked worktree in `folder`, read from its ".git"
// pointer file and the "commondir" beside the worktree's own git folder;
// none for a main checkout, a submodule or anything unreadable.
std::optional<std::string> mainCheckoutOfLinked(const std::string& folder) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path pointer = fs::path(folder) / ".git";
    // A main checkout has a folder here, so it ends at this test.
    if (!fs::is_regular_file(pointer, ec)) return std::nullopt;
    // A file that cannot be opened yields an empty line, which the tests below turn into none.
    auto firstLine = [](const fs::path& file) {
        std::ifstream in(file);
        std::string line;
        std::getline(in, line);
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
        return line;
    };
    const std::string gitdirLine = firstLine(pointer);
    if (!gitdirLine.starts_with("gitdir: ")) return std::nullopt;
    // Skips the 8 characters of "gitdir: ". For /w/fix the pointer may name
    // /src/app/.git/worktrees/fix; a "commondir" of "../.." then leads to /src/app/.git, and the
    // result is /src/app.
    fs::path gitdir(gitdirLine.substr(8));
    if (gitdir.is_relative()) gitdir = fs::path(folder) / gitdir;
    const std::string common = firstLine(gitdir / "commondir");
    // A submodule's git folder has no "commondir", so it stops here.
    if (common.empty()) return std::nullopt;
    fs::path commonDir(common);
    if (commonDir.is_relative()) commonDir = gitdir / commonDir;
    // Made canonical before its name is tested: the joined path can end in "..", which would never
    // compare equal to ".git".
    const fs::path shared(canonicalPath(commonDir.string()));
    // A shared folder of another name, such as a bare repository's app.git, has no main checkout
    // around it.
    if (shared.filename() != ".git") return std::nullopt;
    return shared.parent_path().string();
}

std::string folderLastComponent(const std::string& path) {
    std::string trimmed = path;
    while (trimmed.size() > 1 && trimmed.back() == '/') trimmed.pop_back();
    const auto slash = trimmed.rfind('/');
    return slash == std::string::npos ? trimmed : trimmed.substr(slash + 1);
}

// The question is cleared when its alert closes, before the answer runs, so
// everything the answer needs travels as values.
QCoro::Task<> answerAddQuestion(QPointer<FolderAdding> self, std::string chosen, bool asRepo,
                                std::optional<std::string> project,
                                std::function<void(const AddedMember&)> completion) {
    // The adder can be destroyed while a coroutine is suspended; `self` then turns null, so it is
    // tested again after each await before the object is used.
    if (!self) co_return;
    const auto member = co_await self->registerFolder(chosen, asRepo, project, true);
    if (!self || !member) co_return;
    co_await self->workInPicked(*member, chosen, project);
    if (self && completion) completion(*member);
}

QCoro::Task<> answerNewProjectQuestion(QPointer<FolderAdding> self, std::string chosen, bool asRepo) {
    if (self) co_await self->newProjectFromRoot(std::move(chosen), asRepo);
}

}  // namespace

FolderAdding::FolderAdding(ClientCalls calls, ProjectList& projects, Reporter& reporter, Window window, QObject* parent)
    : FolderAdds(parent),
      calls_(std::move(calls)),
      projects_(projects),
      reporter_(reporter),
      window_(std::move(window)) {}

QCoro::Task<> FolderAdding::newProjectFromFolder(std::string path) {
    QPointer<FolderAdding> self(this);
    // Without Git the folder is not classified and no question is asked; it goes on as a plain
    // folder. The window's callbacks may be unset, so each is tested before it is called.
    if (window_.gitMissing && window_.gitMissing()) {
        co_await newProjectFromRoot(canonicalPath(path), false);
        co_return;
    }
    const PickedFolder picked = PickedFolder::classify(path, homeFolder(), folderHoldsGit);
    if (picked.kind == PickedFolder::Kind::Inside) {
        // Nothing is registered yet: this coroutine ends here, and the closure kept in the
        // question carries on once the user has chosen a path.
        addQuestion_ = AddFolderQuestion{Uuid::random(), picked.path, picked.top, AddOrigin::Window,
                                         [self](std::string chosen, bool asRepo) {
                                             return answerNewProjectQuestion(self, std::move(chosen), asRepo);
                                         }};
        Q_EMIT addQuestionChanged();
        co_return;
    }
    co_await newProjectFromRoot(picked.path, picked.kind == PickedFolder::Kind::Repo);
}

// Makes a project of one folder: register it, save the project, reload the list, switch to the
// project, then open the checkout. A failed step ends the chain, and the steps before it are not
// undone.
QCoro::Task<> FolderAdding::newProjectFromRoot(std::string path, bool asRepo) {
    QPointer<FolderAdding> self(this);
    // Registered without being added, as the project it will belong to does not exist yet.
    const auto member = co_await registerFolder(path, asRepo, std::nullopt, false);
    if (!self || !member) co_return;
    const std::string id = projects_.uniqueProjectId(member->name);
    // The member's id goes into the repositories or the plain folders by what was registered, not
    // by `asRepo`, since registerFolder may have matched an existing member of the other kind.
    const Project project = member->isRepo ? Project::make(id, member->name, {member->id}, {}, {})
                                           : Project::make(id, member->name, {}, {member->id}, {});
    auto store = [project](TolvanWorkspaceClient& c) { return c.saveProject(project); };
    const auto stored = co_await calls_.run(std::move(store));
    if (!self) co_return;
    if (!stored) {
        reporter_.report(stored.error());
        co_return;
    }
    // The new project must be in the list before the window is asked to switch to it.
    const bool reloaded = co_await projects_.reloadProjects();
    if (!self || !reloaded) co_return;
    if (window_.switchProject) co_await window_.switchProject(id);
    // Runs after the switch because workInPicked does nothing for a project that is not the
    // current one.
    if (self) co_await workInPicked(*member, path, id);
}

// Makes the picked folder the window's working checkout, which matters when it is a linked
// worktree and not the repository's registered path. Plain folders are passed over, and no project
// given means no check against the current one.
QCoro::Task<> FolderAdding::workInPicked(const AddedMember& member, std::string folder,
                                         std::optional<std::string> project) {
    if (!member.isRepo || !window_.workInFolder) co_return;
    // The active checkout is the window's own, kept per project.
    if (project && project != projects_.projectId()) co_return;
    co_await window_.workInFolder(member.id, canonicalPath(folder));
}

// Clears the question only for the origin that asked it, so one place closing its alert leaves
// another's question standing.
void FolderAdding::clearAddQuestion(AddOrigin origin) {
    if (!addQuestion_ || addQuestion_->origin != origin) return;
    addQuestion_.reset();
    Q_EMIT addQuestionChanged();
}

// Adds a folder to `project`, or asks first when it lies inside a repository. The completion runs
// only after a member was registered; when a question is asked, it runs after the answer, long
// after this coroutine has finished.
QCoro::Task<> FolderAdding::addFolder(std::string path, std::optional<std::string> project, AddOrigin origin,
                                      std::function<void(const AddedMember&)> completion) {
    QPointer<FolderAdding> self(this);
    if (window_.gitMissing && window_.gitMissing()) {
        // A folder already registered as a repository still joins as one here, because
        // registerFolder compares known repositories before it looks at `asRepo`.
        const auto member = co_await registerFolder(canonicalPath(path), false, project, true);
        if (self && member && completion) completion(*member);
        co_return;
    }
    const PickedFolder picked = PickedFolder::classify(path, homeFolder(), folderHoldsGit);
    if (picked.kind == PickedFolder::Kind::Inside) {
        addQuestion_ =
            AddFolderQuestion{Uuid::random(), picked.path, picked.top, origin,
                              [self, project, completion](std::string chosen, bool asRepo) {
                                  // The closure is not a coroutine itself: the function it calls
                                  // copies these arguments into its own frame, so they outlive the
                                  // closure when the question is reset.
                                  return answerAddQuestion(self, std::move(chosen), asRepo, project, completion);
                              }};
        Q_EMIT addQuestionChanged();
        co_return;
    }
    const auto member = co_await registerFolder(picked.path, picked.kind == PickedFolder::Kind::Repo, project, true);
    if (!self || !member) co_return;
    co_await workInPicked(*member, picked.path, project);
    if (self && completion) completion(*member);
}

// Finds or creates the member for a folder. Known repositories are tried first, then the main
// checkout of a linked worktree, then known plain folders, and only then is a new one registered.
// `add` decides whether the member also joins the project.
QCoro::Task<std::optional<AddedMember>> FolderAdding::registerFolder(std::string path, bool asRepo,
                                                                     std::optional<std::string> project, bool add) {
    QPointer<FolderAdding> self(this);
    const std::string canonical = canonicalPath(path);
    for (const GitRepo& repo : projects_.allRepos()) {
        if (canonicalPath(repo.path) != canonical) continue;
        // Built before the await, since the list may be replaced while this is suspended; the loop
        // is left right after, so its iterators are not used again.
        const AddedMember member{repo.id, repo.name, true};
        if (add) co_await projects_.addToProject(repo.id, std::nullopt, std::nullopt, {}, project);
        co_return member;
    }
    // A linked worktree of a registered repository joins as that repository;
    // the box would refuse it under an id of its own.
    if (asRepo)
        if (const auto main = mainCheckoutOfLinked(canonical))
            for (const GitRepo& repo : projects_.allRepos()) {
                if (canonicalPath(repo.path) != *main) continue;
                // Takes the repository's id but the worktree's folder name: picking /w/fix of app
                // gives app's id with the name "fix", which a new project is then named after.
                const AddedMember member{repo.id, folderLastComponent(canonical), true};
                if (add) co_await projects_.addToProject(repo.id, std::nullopt, std::nullopt, {}, project);
                co_return member;
            }
    for (const FileRoot& root : projects_.allRoots()) {
        // Entries marked as repositories are skipped, so a match here is a plain member, whatever
        // `asRepo` says.
        if (root.isRepo || canonicalPath(root.path) != canonical) continue;
        const AddedMember member{root.id, root.name, false};
        if (add) co_await projects_.addToProject(std::nullopt, root.id, std::nullopt, {}, project);
        co_return member;
    }
    co_return co_await registerNewFolder(canonical, asRepo, project, add);
}

// Saves a folder that matched no known member, adds it to the project if asked, then re-reads the
// lists so later lookups find it. None is returned only when the save fails or the adder is gone
// by then.
QCoro::Task<std::optional<AddedMember>> FolderAdding::registerNewFolder(std::string canonical, bool asRepo,
                                                                        std::optional<std::string> project, bool add) {
    QPointer<FolderAdding> self(this);
    const std::string name = folderLastComponent(canonical);
    // The box registers a linked worktree's repository by its main
    // checkout, so the repository is named after that; what was picked
    // (and a project made of it) keeps the worktree's name.
    const std::optional<std::string> main = asRepo ? mainCheckoutOfLinked(canonical) : std::nullopt;
    const std::string repoName = main ? folderLastComponent(*main) : name;
    // Repository and folder ids are collected together, so a new id is chosen against both lists.
    std::vector<std::string> taken;
    for (const GitRepo& repo : projects_.allRepos()) taken.push_back(repo.id);
    for (const FileRoot& root : projects_.allRoots()) taken.push_back(root.id);
    const std::string id = MemberIds::forFolder(asRepo ? repoName : name, taken);
    // The box gets the canonical path, so the same folder reached through a
    // link or a trailing "/." is one member.
    if (asRepo) {
        auto saveRepo = [repo = GitRepo{id, repoName, canonical, std::nullopt, std::nullopt}](TolvanGitClient& c) {
            return c.saveRepo(repo);
        };
        auto stored = co_await calls_.run(std::move(saveRepo));
        if (!self) co_return std::nullopt;
        if (!stored) {
            reporter_.report(stored.error());
            co_return std::nullopt;
        }
        // Uses the id of the stored repository rather than the one proposed above, and the picked
        // folder's name rather than `repoName`.
        const AddedMember member{stored->id, name, true};
        if (add) co_await projects_.addToProject(stored->id, std::nullopt, std::nullopt, {}, project);
        // The save has already succeeded, so the member is returned even when the adder is gone;
        // the callers test their own pointer.
        if (!self) co_return member;
        auto listRepos = [](TolvanGitClient& c) { return c.repos(); };
        auto repos = co_await calls_.run(std::move(listRepos));
        if (!self) co_return member;
        // A failed listing is reported but does not undo the registration: the old list stays and
        // the member is still returned.
        if (repos) projects_.setAllRepos(std::move(*repos));
        else reporter_.report(repos.error());
        co_await loadFileRoots();
        co_return member;
    }
    auto saveRoot = [root = FileRoot{id, name, canonical, false}](TolvanFilesClient& c) {
        return c.saveFileRoot(root);
    };
    auto stored = co_await calls_.run(std::move(saveRoot));
    if (!self) co_return std::nullopt;
    if (!stored) {
        reporter_.report(stored.error());
        co_return std::nullopt;
    }
    // Same order as for a repository, but only the folder list is read again, as no repository was
    // stored.
    const AddedMember member{stored->id, name, false};
    if (add) co_await projects_.addToProject(std::nullopt, stored->id, std::nullopt, {}, project);
    if (!self) co_return member;
    co_await loadFileRoots();
    co_return member;
}

// Replaces the known folders with the box's list; on failure the error is reported and the
// previous list is kept.
QCoro::Task<> FolderAdding::loadFileRoots() {
    QPointer<FolderAdding> self(this);
    auto listRoots = [](TolvanFilesClient& c) { return c.fileRoots(); };
    auto roots = co_await calls_.run(std::move(listRoots));
    if (!self) co_return;
    if (roots) projects_.setAllRoots(std::move(*roots));
    else reporter_.report(roots.error());
}

}  // namespace tolvan::ui
