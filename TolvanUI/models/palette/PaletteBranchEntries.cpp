/*
 * Turns the branches of each repository into palette rows in two stages. input() reads the live
 * Git and project state into a plain value, and items() builds rows from those values, using the
 * areas themselves just to equip the actions. Since equal inputs may mean that earlier rows are
 * kept, whatever changes a row's text or choice of action has to be part of Input. Actions check
 * their weak pointers when they run, because the window can go while a row still exists.
 */
#include "TolvanUI/models/palette/PaletteBranchEntries.h"

#include <algorithm>
#include <map>

#include <QCoroTask>
#include <QPointer>

#include "TolvanCore/git/status/GitStatus.h"
#include "TolvanCore/workspace/Project.h"
#include "TolvanUI/models/cards/WorkspaceCard.h"
#include "TolvanUI/models/deck/CardFactory.h"
#include "TolvanUI/models/git/state/GitState.h"
#include "TolvanUI/models/git/state/GitStepRunner.h"
#include "TolvanUI/models/git/steps/BranchActions.h"
#include "TolvanUI/models/git/steps/GitSteps.h"
#include "TolvanUI/models/runtime/TaskHandle.h"
#include "TolvanUI/models/runtime/WindowPermissions.h"
#include "TolvanUI/models/scope/CardLookup.h"
#include "TolvanUI/models/scope/CardOpeners.h"
#include "TolvanUI/models/scope/OpenCards.h"
#include "TolvanUI/models/scope/ProjectScope.h"

namespace tolvan::ui {
namespace {

// Starts a step that outlives the entry; it ends quietly once the area is gone.
template <class Area>
void branchEntriesStart(QPointer<Area> area, std::function<QCoro::Task<>(Area&)> step) {
    // The area is tested when the task body runs, not when the row is chosen. The test is made
    // once, so a step that suspends has to check again whatever it uses afterwards.
    auto body = [area, step = std::move(step)](CancelToken) -> QCoro::Task<> {
        if (area) co_await step(*area);
    };
    TaskHandle<>::start(std::move(body));
}

// Null when the window has no project or its id is not in the list; input() then stars just the
// default branch.
const Project* branchEntriesProject(const ProjectScope& projects) {
    if (!projects.projectId()) return nullptr;
    for (const Project& project : projects.projects())
        if (project.id == *projects.projectId()) return &project;
    return nullptr;
}

}  // namespace

PaletteBranchEntries::Input PaletteBranchEntries::input(const GitRepo& repo, const Areas& areas) {
    const GitState& git = areas.git;
    Input in;
    in.repo = repo;
    // Set first, because the status and worktree lookups for the current branch go by this
    // checkout rather than by the repository.
    in.checkout = git.activeCheckout(repo.id);
    // A repository missing from the map leaves refs unset, and items() then skips it, unlike one
    // whose list is loaded but empty.
    if (const auto found = git.refs().byRepo.find(repo.id); found != git.refs().byRepo.end()) in.refs = found->second;
    if (const auto found = git.worktrees().find(repo.id); found != git.worktrees().end()) in.worktrees = found->second;
    // The current branch is sought in three places: the checkout's status, then its worktree
    // record, then the head mark among the refs. The last is used just when the checkout is the
    // repository itself; for another worktree the branch stays unknown. An unknown branch equals
    // no name, so no row then reads "Checked out".
    if (const auto status = git.repoStatus(in.checkout); status && status->branch) {
        in.current = status->branch;
    } else if (const auto worktree = git.worktree(in.checkout); worktree && worktree->branch) {
        in.current = worktree->branch;
    } else if (in.checkout == repo.id && in.refs) {
        for (const GitRef& ref : *in.refs)
            if (ref.isHead) {
                in.current = ref.name;
                break;
            }
    }
    in.writes = WindowPermissions::allowsGitWrites(areas.projects.ownBox(), areas.projects.projects(),
                                                   areas.projects.projectId());
    // Needed before the stars, which are worked out from it.
    in.defaultBranch = git.defaultBranch(repo.id);
    const Project* project = branchEntriesProject(areas.projects);
    in.stars = project ? project->starred(repo.id, in.defaultBranch) : std::vector<std::string>{in.defaultBranch};
    return in;
}

std::vector<PaletteBranchEntries::Input> PaletteBranchEntries::inputs(const Areas& areas) {
    std::vector<Input> all;
    for (const GitRepo& repo : areas.projects.repos()) all.push_back(input(repo, areas));
    return all;
}

std::vector<PaletteItem> PaletteBranchEntries::items(const Areas& areas, const std::vector<Input>& inputs) {
    // Counted over all repositories before a row is made, because a title depends on names in
    // repositories that come later. If two of them, api and web, both have main, the titles are
    // "main · api" and "main · web", while a name found once stays bare.
    std::map<std::string, int> nameCounts;
    for (const Input& in : inputs)
        if (in.refs)
            for (const GitRef& ref : *in.refs)
                if (ref.kind == GitRef::Kind::Branch) ++nameCounts[ref.name];
    const bool manyRepos = inputs.size() >= 2;
    CardLookup* cards = &areas.cards;
    QPointer<OpenCards> window(&areas.cards.workspace());
    QPointer<GitSteps> steps(&areas.steps);
    QPointer<CardFactory> factory(&areas.cardFactory);
    QPointer<GitState> git(&areas.git);
    std::vector<PaletteItem> items;
    for (const Input& in : inputs) {
        if (!in.refs) continue;
        const std::string& d = in.defaultBranch;
        std::map<std::string, std::size_t> starAt;
        // emplace keeps the first position if a name is starred twice.
        for (std::size_t i = 0; i < in.stars.size(); ++i) starAt.emplace(in.stars[i], i);
        std::vector<const GitRef*> starred;
        std::vector<const GitRef*> rest;
        for (const GitRef& ref : *in.refs) {
            // Without writes a row offers a diff against the default branch, which for the default
            // branch itself would compare it with itself, so that row is left out.
            if (ref.kind != GitRef::Kind::Branch || (!in.writes && ref.name == d)) continue;
            (starAt.contains(ref.name) ? starred : rest).push_back(&ref);
        }
        // With stars main, dev and refs a, dev, main, the rows come out as main, dev, a. Branches
        // without a star keep the order of the refs.
        std::stable_sort(starred.begin(), starred.end(),
                         [&](const GitRef* a, const GitRef* b) { return starAt.at(a->name) < starAt.at(b->name); });
        starred.insert(starred.end(), rest.begin(), rest.end());

        const QString repoName = QString::fromStdString(in.repo.name);
        const std::string repoId = in.repo.id;
        const std::string checkout = in.checkout;
        for (const GitRef* ref : starred) {
            const std::string n = ref->name;
            const QString name = QString::fromStdString(n);
            const QString arrow = name + QStringLiteral(" → ") + QString::fromStdString(d);
            // Shared by the main and alternate actions below. The names are captured by value,
            // since the inputs may be gone when it runs.
            const auto diff = [cards, window, repoId, d, n] {
                if (window) cards->openers().openDiffCard(repoId, d, n, std::nullopt);
            };
            PaletteItem item;
            item.id = "b." + repoId + "." + n;
            item.group = PaletteItem::Group::Branches;
            item.repo = repoId;
            item.title = nameCounts[n] > 1 ? name + QStringLiteral(" · ") + repoName : name;
            item.tone = PaletteItem::Tone::Orange;
            item.symbol = "arrow.triangle.branch";
            QStringList parts;
            if (manyRepos) parts << repoName;
            // Tested before the checked-out case, so without writes even the current branch offers
            // its diff and not its changes.
            if (!in.writes) {
                parts << arrow;
                item.run = diff;
            } else if (in.current == n) {
                parts << QStringLiteral("Checked out");
                if (n == d) {
                    item.run = [steps, checkout] {
                        if (steps) steps->runner().openChanges(checkout);
                    };
                    item.runLabel = QStringLiteral("Changes");
                } else {
                    parts << arrow;
                    item.run = diff;
                    item.runLabel = QStringLiteral("Diff");
                }
            } else {
                const GitWorktree* other = nullptr;
                // The checkout in use is excluded, so a match means that the branch is held
                // somewhere else.
                if (in.worktrees)
                    for (const GitWorktree& worktree : *in.worktrees)
                        if (worktree.branch == n && worktree.id != checkout) {
                            other = &worktree;
                            break;
                        }
                if (other) parts << QStringLiteral("In ") + QString::fromStdString(other->name);
                if (n != d) parts << QStringLiteral("Alt+Enter ") + arrow;
                // One step serves all three labels. It receives just the branch and the
                // repository, not the worktree found above, which shapes the texts and the writes
                // flag.
                item.run = [steps, n, repoId] {
                    branchEntriesStart<GitSteps>(steps, [n, repoId](GitSteps& gitSteps) {
                        return gitSteps.branches().goToCheckedOutWorktree(n, repoId);
                    });
                };
                const QString otherName = other ? QString::fromStdString(other->name) : QString();
                item.runLabel = !other           ? QStringLiteral("Switch")
                                : other->isAgent ? QStringLiteral("Review ") + otherName
                                                 : QStringLiteral("Work in ") + otherName;
                // Switching changes the checkout, while going to another worktree does not.
                item.writes = !other;
                // The default branch has no alternate, so Alt+Enter on it falls back to the main
                // action; the hint in the subtitle follows the same condition.
                if (n != d) {
                    item.alternate = diff;
                    item.alternateLabel = QStringLiteral("Diff");
                }
            }
            item.subtitle = parts.join(QStringLiteral(" · "));
            // Beside the active card: the log of the default branch, else the diff.
            item.split = [factory, git, cards, window, repoId, checkout, d, n] {
                branchEntriesStart<CardFactory>(
                    factory, [git, cards, window, repoId, checkout, d, n](CardFactory& cardFactory) {
                        return cardFactory.openInSplit([git, cards, window, repoId, checkout, d, n]() -> QCoro::Task<> {
                            // Checked again here because the areas may have gone between the start
                            // of the split and this body.
                            if (!git || !window) co_return;
                            if (n == d) git->openLogCard(checkout, n);
                            else cards->openers().openDiffCard(repoId, d, n, std::nullopt);
                            co_return;
                        });
                    });
            };
            // Made once the title is final, so the key includes the repository's name where the
            // title has it.
            item.key = FuzzyKey(item.title);
            items.push_back(std::move(item));
        }
    }
    return items;
}

}  // namespace tolvan::ui
