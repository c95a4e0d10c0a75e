/*
 * Reads and edits the stars in the current project's record and joins them with the refs GitState
 * has loaded to make the branch rows. Both star edits hand a small function to editStars, which
 * lets ProjectList run it on the project to be changed. Removing a repository is a chain of
 * awaited calls, and as this object may be gone after any of them, the chain checks a QPointer to
 * itself before going on.
 */
#include "TolvanUI/models/repos/BranchStars.h"

#include <algorithm>
#include <functional>
#include <set>

#include <QPointer>

#include "TolvanCore/client/TolvanGitClient.h"
#include "TolvanCore/git/GitRef.h"
#include "TolvanCore/git/GitRepo.h"
#include "TolvanCore/git/worktrees/GitWorktree.h"
#include "TolvanCore/workspace/Project.h"
#include "TolvanCore/workspace/ProjectSharing.h"
#include "TolvanUI/models/git/state/GitState.h"
#include "TolvanUI/models/git/steps/GitQuestions.h"
#include "TolvanUI/models/projects/ProjectList.h"
#include "TolvanUI/models/scope/Reporter.h"

namespace tolvan::ui {
namespace {

// Null when no project is chosen or the chosen id is not in the list. The pointer refers to an
// entry of the list, so use it at once and don't keep it over a change of the projects.
const Project* branchStarsCurrentProject(const ProjectList& projects) {
    if (!projects.projectId()) return nullptr;
    for (const Project& p : projects.projects())
        if (p.id == *projects.projectId()) return &p;
    return nullptr;
}

}  // namespace

BranchStars::BranchStars(ClientCalls calls, Reporter& reporter, ProjectList& projects, GitState& git,
                         GitQuestions& questions, QObject* parent)
    : QObject(parent),
      calls_(std::move(calls)),
      reporter_(reporter),
      projects_(projects),
      git_(git),
      questions_(questions) {}

std::vector<std::string> BranchStars::starredBranches(const std::string& repoId) const {
    // The same key that editStars writes under; if the two differed, an edit would not show here.
    const std::string repo = gitMainCheckoutPath(repoId);
    const std::string fallback = git_.defaultBranch(repo);
    const Project* project = branchStarsCurrentProject(projects_);
    return project ? project->starred(repo, fallback) : std::vector<std::string>{fallback};
}

// With refs main, dev, a, b, the star dev, the current branch a and limit 1, the rows are dev, a,
// main: only main counts towards the limit.
std::vector<std::string> BranchStars::branchList(const std::string& repoId, const std::optional<std::string>& current,
                                                 int limit) const {
    std::vector<std::string> names;
    if (const auto* refs = git_.refs().refs(repoId))
        for (const GitRef& ref : *refs)
            if (ref.kind == GitRef::Kind::Branch) names.push_back(ref.name);
    // Stars and the current branch must be among the loaded local branches, so a star whose branch
    // is gone gives no row, and without loaded refs the list is empty.
    const auto isBranch = [&names](const std::string& n) {
        return std::find(names.begin(), names.end(), n) != names.end();
    };
    std::vector<std::string> out;
    std::set<std::string> listed;
    for (const std::string& star : starredBranches(repoId))
        if (isBranch(star) && listed.insert(star).second) out.push_back(star);
    if (current && isBranch(*current) && listed.insert(*current).second) out.push_back(*current);
    int others = 0;
    for (const std::string& name : names) {
        if (others >= limit) break;
        // A branch already listed is passed over before it is counted, so stars never use up the
        // limit.
        if (!listed.insert(name).second) continue;
        out.push_back(name);
        ++others;
    }
    return out;
}

QCoro::Task<> BranchStars::editStars(std::string repoId, std::function<bool(std::vector<std::string>&)> edit) {
    const std::string repo = gitMainCheckoutPath(repoId);
    // The default is read when the edit runs, on the refs known then.
    auto change = [this, repo, edit = std::move(edit)](Project& fresh) {
        std::vector<std::string> stars = fresh.starred(repo, git_.defaultBranch(repo));
        // An edit that returns false leaves the project untouched, and the false is passed on to
        // editProject.
        if (!edit(stars)) return false;
        fresh.setStarred(stars, repo);
        return true;
    };
    // Without a current project there is nothing to edit.
    if (!projects_.projectId()) co_return;
    co_await projects_.editProject(std::nullopt, std::move(change));
}

QCoro::Task<> BranchStars::setStar(std::string branch, std::string repoId, bool starred) {
    auto edit = [branch, starred](std::vector<std::string>& stars) {
        const bool has = std::find(stars.begin(), stars.end(), branch) != stars.end();
        if (has == starred) return false;
        if (starred) stars.push_back(branch);
        else std::erase(stars, branch);
        return true;
    };
    co_await editStars(std::move(repoId), std::move(edit));
}

QCoro::Task<> BranchStars::saveStarredBranches(std::vector<std::string> branches, std::string repoId) {
    auto edit = [branches = std::move(branches)](std::vector<std::string>& stars) {
        stars = branches;
        return true;
    };
    co_await editStars(std::move(repoId), std::move(edit));
}

void BranchStars::askRemoveRepo(const GitRepo& repo) {
    questions_.setPendingRemoval(PendingRemoval{repo, false, std::nullopt});
}

std::vector<std::string> BranchStars::otherProjectsHolding(const std::string& repoId,
                                                           const std::optional<std::string>& except) const {
    // A project given in `except` replaces the current one, which is then named too if it holds
    // the repository.
    const std::optional<std::string> leftOut = except ? except : projects_.projectId();
    std::vector<std::string> names;
    for (const Project& p : ProjectSharing::projects(repoId, ProjectSharing::Kind::Repo, projects_.projects(), leftOut))
        names.push_back(p.name);
    return names;
}

QCoro::Task<bool> BranchStars::removeRepo(std::string repoId) {
    QPointer<BranchStars> self(this);
    auto request = [repoId](TolvanGitClient& c) { c.deleteRepo(repoId); };
    auto removed = co_await calls_.run(std::move(request));
    if (!self) co_return false;
    if (!removed) {
        reporter_.report(removed.error(), repoId);
        co_return false;
    }
    // From here on the box has removed the repository, so the answer stays true even if this
    // object goes away or the reload below fails.
    git_.dropRefs(repoId);
    co_await projects_.refreshProjects();
    if (!self) co_return true;
    co_await git_.loadGitEnvironment();
    if (!self) co_return true;
    auto list = [](TolvanGitClient& c) { return c.repos(); };
    auto repos = co_await calls_.run(std::move(list));
    if (!self) co_return true;
    // A failed reload is reported and the old list stays; an equal list is not set again.
    if (!repos) reporter_.report(repos.error());
    else if (*repos != projects_.allRepos()) projects_.setAllRepos(std::move(*repos));
    co_return true;
}

}  // namespace tolvan::ui
