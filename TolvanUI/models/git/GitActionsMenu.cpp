/*
 * Builds the Git menu from the status and remotes known so far, and runs the entry that was
 * picked. items() and choose() are tied together only by the entry ids, so an action added to one
 * needs its id handled in the other. Missing data is read in two ways: without a status, pull and
 * push are disabled, while unknown remotes are taken to exist, so Fetch stays enabled.
 */
#include "TolvanUI/models/git/GitActionsMenu.h"


#include "TolvanCore/gitactions/GitPullMode.h"
#include "TolvanUI/models/app/AppModel.h"
#include "TolvanUI/models/git/BranchActions.h"
#include "TolvanUI/models/git/GitSteps.h"

namespace tolvan::ui {
namespace {

// The slash is part of the comparison: for branch "main", "origin/main" matches and
// "origin/domain" does not. False also when the branch or the upstream is missing, so a caller
// that means "another name" has to check for both first.
bool sameNameUpstream(const GitStatus& status) {
    if (!status.upstream || !status.branch) return false;
    const std::string suffix = "/" + *status.branch;
    const std::string& upstream = *status.upstream;
    return upstream.size() >= suffix.size() &&
           upstream.compare(upstream.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// Zero and unknown leave the title bare; 3 gives "Pull (3)".
QString withCount(QString title, std::optional<std::int64_t> count) {
    if (count && *count >= 1) title += QStringLiteral(" (%1)").arg(*count);
    return title;
}

}  // namespace

std::vector<MenuItemData> GitActionsMenu::items(const std::optional<GitStatus>& status,
                                                const std::optional<GitRemoteInfo>& remotes) {
    // True only when the remotes are known and there are none.
    const bool noRemote = remotes && remotes->remotes.empty();
    // A branch whose upstream has another name is not pulled from here.
    const bool canPull = !noRemote && status && status->upstream && (!status->branch || sameNameUpstream(*status));
    const bool otherUpstream = status && status->upstream && status->branch && !sameNameUpstream(*status);
    // Hidden for an upstream of another name: the count would refer to a branch that this menu
    // does not pull.
    const std::optional<std::int64_t> behind = status && !otherUpstream ? status->behind : std::nullopt;

    std::vector<MenuItemData> items;
    items.push_back(MenuItemData::action(kPull, withCount(QStringLiteral("Pull"), behind), canPull));
    items.push_back(MenuItemData::action(kPullRebase, QStringLiteral("Pull with Rebase"), canPull));
    // Covers both a branch without an upstream and one whose upstream has another name. The id
    // stays kPush, so choose() handles publishing and pushing alike.
    if (status && status->branch && !sameNameUpstream(*status)) {
        items.push_back(MenuItemData::action(kPush, QStringLiteral("Publish Branch"), !noRemote));
    } else {
        // Without a branch, as on a detached HEAD, there is nothing to push by name, and the entry
        // is disabled.
        const bool canPush = !noRemote && status && status->branch;
        items.push_back(MenuItemData::action(kPush, withCount(QStringLiteral("Push"), status ? status->ahead : std::nullopt),
                                             canPush));
    }
    items.push_back(MenuItemData::action(kFetch, QStringLiteral("Fetch"), !noRemote));
    if (noRemote) items.push_back(MenuItemData::action({}, QStringLiteral("No remote, nothing to pull or push"), false));
    return items;
}

// An id that matches none of the four does nothing. `checkout` is taken by value because the
// coroutine may outlive the caller's string; `model` is a reference and has to outlive the action.
QCoro::Task<> GitActionsMenu::choose(AppModel& model, std::string checkout, QString id) {
    BranchActions& branches = model.gitSteps().branches();
    if (id == QLatin1String(kPull)) co_await branches.pull(std::move(checkout), GitPullMode::FfOnly);
    else if (id == QLatin1String(kPullRebase)) co_await branches.pull(std::move(checkout), GitPullMode::Rebase);
    else if (id == QLatin1String(kPush)) co_await branches.push(std::move(checkout));
    else if (id == QLatin1String(kFetch)) co_await branches.fetch(std::move(checkout));
}

}  // namespace tolvan::ui
