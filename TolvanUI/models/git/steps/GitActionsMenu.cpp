#include "TolvanUI/models/git/steps/GitActionsMenu.h"

#include <chrono>

#include "TolvanCore/gitactions/GitPullMode.h"
#include "TolvanUI/models/git/questions/GitQuestions.h"
#include "TolvanUI/models/git/state/GitState.h"
#include "TolvanUI/models/git/steps/BranchActions.h"
#include "TolvanUI/models/git/steps/GitStepRunner.h"
#include "TolvanUI/models/git/steps/GitSteps.h"
#include "TolvanUI/models/git/steps/WorktreeActions.h"
#include "TolvanUI/models/runtime/Clock.h"

namespace tolvan::ui {
namespace {

bool sameNameUpstream(const GitStatus& status) {
    if (!status.upstream || !status.branch) return false;
    const std::string suffix = "/" + *status.branch;
    const std::string& upstream = *status.upstream;
    return upstream.size() >= suffix.size() &&
           upstream.compare(upstream.size() - suffix.size(), suffix.size(), suffix) == 0;
}

QString withCount(QString title, std::optional<std::int64_t> count) {
    if (count && *count >= 1) title += QStringLiteral(" (%1)").arg(*count);
    return title;
}

MenuItemData textLine(QString text) { return MenuItemData::action({}, std::move(text), false); }

Timestamp gitActionsMenuNow(const Clock& clock) {
    return Timestamp::fromMillis(
        std::chrono::duration_cast<std::chrono::milliseconds>(clock.wallNow().time_since_epoch()).count());
}

}  // namespace

std::vector<MenuItemData> GitActionsMenu::items(const Inputs& in) {
    const std::optional<GitStatus>& status = in.status;
    const bool noRemote = in.remotes && in.remotes->remotes.empty();
    // A branch whose upstream has another name is not pulled from here.
    const bool canPull = !noRemote && status && status->upstream && (!status->branch || sameNameUpstream(*status));
    const bool otherUpstream = status && status->upstream && status->branch && !sameNameUpstream(*status);
    const std::optional<std::int64_t> behind = status && !otherUpstream ? status->behind : std::nullopt;
    const std::optional<std::int64_t> changed =
        status ? std::optional<std::int64_t>(static_cast<std::int64_t>(status->entries.size())) : std::nullopt;

    std::vector<MenuItemData> items;
    items.push_back(MenuItemData::action(kCommit, withCount(QStringLiteral("Commit\u2026"), changed)));
    items.push_back(MenuItemData::separator());
    items.push_back(MenuItemData::action(kPull, withCount(QStringLiteral("Pull"), behind), canPull));
    items.push_back(MenuItemData::action(kPullRebase, QStringLiteral("Pull with Rebase"), canPull));
    if (status && status->branch && !sameNameUpstream(*status)) {
        items.push_back(MenuItemData::action(kPush, QStringLiteral("Publish Branch"), !noRemote));
    } else {
        const bool canPush = !noRemote && status && status->branch;
        items.push_back(MenuItemData::action(kPush, withCount(QStringLiteral("Push"), status ? status->ahead : std::nullopt),
                                             canPush));
    }
    items.push_back(MenuItemData::action(kFetch, QStringLiteral("Fetch"), !noRemote));
    if (noRemote) items.push_back(textLine(QStringLiteral("No remote, nothing to pull or push")));
    else if (in.fetched && !in.fetched->isEmpty()) items.push_back(textLine(*in.fetched));
    items.push_back(MenuItemData::separator());
    items.push_back(MenuItemData::action(kNewBranch, QStringLiteral("New Branch\u2026")));
    // A status not loaded yet leaves it on: the box has the last word.
    items.push_back(MenuItemData::action(kStash, QStringLiteral("Stash Changes\u2026"), !status || !status->entries.empty()));

    MenuItemData stashes;
    stashes.kind = MenuItemData::Kind::Submenu;
    stashes.id = kStashes;
    stashes.title = withCount(QStringLiteral("Stashes"), static_cast<std::int64_t>(in.stashes.size()));
    if (in.stashes.empty()) stashes.items.push_back(textLine(QStringLiteral("None")));
    for (const GitStash& stash : in.stashes) {
        MenuItemData one;
        one.kind = MenuItemData::Kind::Submenu;
        one.id = QString::fromLatin1(kStashPrefix) + QString::number(stash.index);
        one.title = QString::fromStdString(stash.message());
        stashes.items.push_back(std::move(one));
    }
    items.push_back(std::move(stashes));
    return items;
}

GitActionsMenu::Inputs GitActionsMenu::inputs(const GitState& git, const Clock& clock, const std::string& checkout) {
    Inputs in;
    in.status = git.repoStatus(checkout);
    in.remotes = git.remotes(checkout);
    in.fetched = git.fetchedText(checkout, gitActionsMenuNow(clock));
    if (const auto found = git.stashes().find(checkout); found != git.stashes().end()) in.stashes = found->second;
    return in;
}

QCoro::Task<> GitActionsMenu::choose(GitSteps& steps, std::string checkout, QString id) {
    BranchActions& branches = steps.branches();
    if (id == QLatin1String(kCommit)) steps.runner().openChanges(checkout);
    else if (id == QLatin1String(kPull)) co_await branches.pull(std::move(checkout), GitPullMode::FfOnly);
    else if (id == QLatin1String(kPullRebase)) co_await branches.pull(std::move(checkout), GitPullMode::Rebase);
    else if (id == QLatin1String(kPush)) co_await branches.push(std::move(checkout));
    else if (id == QLatin1String(kFetch)) co_await branches.fetch(std::move(checkout));
    else if (id == QLatin1String(kNewBranch))
        steps.questions().setNewBranchDraft(NewBranchDraft{checkout, std::nullopt, false});
    else if (id == QLatin1String(kStash))
        steps.worktrees().stashDraft(checkout);
}

}  // namespace tolvan::ui
