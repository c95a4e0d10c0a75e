#include "TolvanUI/models/palette/PaletteBranchEntries.h"

#include <algorithm>
#include <map>

#include <QCoroTask>
#include <QPointer>

#include "TolvanCore/git/GitStatus.h"
#include "TolvanCore/workspace/Project.h"
#include "TolvanUI/models/app/AppModel.h"
#include "TolvanUI/models/deck/CardFactory.h"
#include "TolvanUI/models/git/state/GitState.h"
#include "TolvanUI/models/git/steps/BranchActions.h"
#include "TolvanUI/models/git/steps/GitStepRunner.h"
#include "TolvanUI/models/git/steps/GitSteps.h"
#include "TolvanUI/models/runtime/TaskHandle.h"
#include "TolvanUI/models/scope/CardOpeners.h"

namespace tolvan::ui {
namespace {

void branchEntriesStart(QPointer<AppModel> app, std::function<QCoro::Task<>(AppModel&)> step) {
    auto body = [app, step = std::move(step)](CancelToken) -> QCoro::Task<> {
        if (app) co_await step(*app);
    };
    TaskHandle<>::start(std::move(body));
}

const Project* branchEntriesProject(const AppModel& model) {
    if (!model.projectList().projectId()) return nullptr;
    for (const Project& project : model.projectList().projects())
        if (project.id == *model.projectList().projectId()) return &project;
    return nullptr;
}

}  // namespace

PaletteBranchEntries::Input PaletteBranchEntries::input(const GitRepo& repo, const AppModel& model) {
    const GitState& git = model.git();
    Input in;
    in.repo = repo;
    in.checkout = git.activeCheckout(repo.id);
    if (const auto found = git.refs().byRepo.find(repo.id); found != git.refs().byRepo.end()) in.refs = found->second;
    if (const auto found = git.worktrees().find(repo.id); found != git.worktrees().end()) in.worktrees = found->second;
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
    in.writes = model.allowsGitWrites();
    in.defaultBranch = git.defaultBranch(repo.id);
    const Project* project = branchEntriesProject(model);
    in.stars = project ? project->starred(repo.id, in.defaultBranch) : std::vector<std::string>{in.defaultBranch};
    return in;
}

std::vector<PaletteBranchEntries::Input> PaletteBranchEntries::inputs(const AppModel& model) {
    std::vector<Input> all;
    for (const GitRepo& repo : model.projectList().repos()) all.push_back(input(repo, model));
    return all;
}

std::vector<PaletteItem> PaletteBranchEntries::items(AppModel& model, const std::vector<Input>& inputs) {
    std::map<std::string, int> nameCounts;
    for (const Input& in : inputs)
        if (in.refs)
            for (const GitRef& ref : *in.refs)
                if (ref.kind == GitRef::Kind::Branch) ++nameCounts[ref.name];
    const bool manyRepos = inputs.size() >= 2;
    QPointer<AppModel> weak(&model);
    std::vector<PaletteItem> items;
    for (const Input& in : inputs) {
        if (!in.refs) continue;
        const std::string& d = in.defaultBranch;
        std::map<std::string, std::size_t> starAt;
        for (std::size_t i = 0; i < in.stars.size(); ++i) starAt.emplace(in.stars[i], i);
        std::vector<const GitRef*> starred;
        std::vector<const GitRef*> rest;
        for (const GitRef& ref : *in.refs) {
            if (ref.kind != GitRef::Kind::Branch || (!in.writes && ref.name == d)) continue;
            (starAt.contains(ref.name) ? starred : rest).push_back(&ref);
        }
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
            const auto diff = [weak, repoId, d, n] {
                if (weak) weak->openers().openDiffCard(repoId, d, n, std::nullopt);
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
            if (!in.writes) {
                parts << arrow;
                item.run = diff;
            } else if (in.current == n) {
                parts << QStringLiteral("Checked out");
                if (n == d) {
                    item.run = [weak, checkout] {
                        if (weak) weak->gitSteps().runner().openChanges(checkout);
                    };
                    item.runLabel = QStringLiteral("Changes");
                } else {
                    parts << arrow;
                    item.run = diff;
                    item.runLabel = QStringLiteral("Diff");
                }
            } else {
                const GitWorktree* other = nullptr;
                if (in.worktrees)
                    for (const GitWorktree& worktree : *in.worktrees)
                        if (worktree.branch == n && worktree.id != checkout) {
                            other = &worktree;
                            break;
                        }
                if (other) parts << QStringLiteral("In ") + QString::fromStdString(other->name);
                if (n != d) parts << QStringLiteral("Alt+Enter ") + arrow;
                item.run = [weak, n, repoId] {
                    branchEntriesStart(weak, [n, repoId](AppModel& app) {
                        return app.gitSteps().branches().goToCheckedOutWorktree(n, repoId);
                    });
                };
                const QString otherName = other ? QString::fromStdString(other->name) : QString();
                item.runLabel = !other ? QStringLiteral("Switch")
                                : other->isAgent ? QStringLiteral("Review ") + otherName
                                                 : QStringLiteral("Work in ") + otherName;
                item.writes = !other;
                if (n != d) {
                    item.alternate = diff;
                    item.alternateLabel = QStringLiteral("Diff");
                }
            }
            item.subtitle = parts.join(QStringLiteral(" · "));
            // Beside the active card: the log of the default branch, else the diff.
            item.split = [weak, repoId, checkout, d, n] {
                branchEntriesStart(weak, [repoId, checkout, d, n](AppModel& app) {
                    QPointer<AppModel> inner(&app);
                    return app.cardFactory().openInSplit([inner, repoId, checkout, d, n]() -> QCoro::Task<> {
                        if (!inner) co_return;
                        if (n == d)
                            inner->git().openLogCard(checkout, n, std::nullopt, std::nullopt, std::nullopt);
                        else
                            inner->openers().openDiffCard(repoId, d, n, std::nullopt);
                        co_return;
                    });
                });
            };
            item.key = FuzzyKey(item.title);
            items.push_back(std::move(item));
        }
    }
    return items;
}

}  // namespace tolvan::ui
