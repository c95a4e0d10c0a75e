/*
 * Turns changes in the project's repositories, folder roots, compose area and focused card into
 * loads that run as coroutines. The constructor wires the signals and makes the first pass;
 * followRepos and followRoots then hand their current id lists to keyed tasks and count the status
 * and compose runs that restart reports as started. The loaders are static and hold weak pointers,
 * which they test again after an await, so one that outlasts the sidebar or the window ends by
 * itself. The signal followers test live_ first, because the plain references in areas_ cannot
 * tell that the window has gone.
 */
#include "TolvanUI/models/sidebar/SidebarPolling.h"

#include <algorithm>

#include "TolvanCore/files/FileRoot.h"
#include "TolvanCore/git/GitRepo.h"
#include "TolvanUI/models/runtime/Clock.h"
#include "TolvanUI/models/scope/GitReads.h"
#include "TolvanUI/models/scope/OpenCards.h"
#include "TolvanUI/models/scope/ProjectScope.h"
#include "TolvanUI/models/scope/SidebarCompose.h"
#include "TolvanUI/models/scope/sidebar/SidebarControls.h"

namespace tolvan::ui {
namespace {

std::vector<std::string> sidebarPollingRootIds(const ProjectScope& scope) {
    std::vector<std::string> ids;
    for (const FileRoot& root : scope.roots()) ids.push_back(root.id);
    return ids;
}

}  // namespace

SidebarPolling::SidebarPolling(Areas areas, Clock& clock, bool active, QObject* parent)
    : QObject(parent), areas_(areas), live_(&areas.git), clock_(clock), active_(active) {
    // Repositories and roots both come from the scope, so one signal serves both lists. Passing
    // false leaves a running poll to the keyed task's own comparison of ids.
    connect(&areas_.scope, &ProjectScope::scopeChanged, this, [this] {
        followRepos();
        followRoots(false);
    });
    connect(&areas_.git, &GitReads::environmentChanged, this, &SidebarPolling::followRepos);
    // Another compose area loads every root once more.
    SidebarControls* state = &areas_.sidebar;
    // The area itself is remembered because composeChanged also fires when stacks change inside
    // the same area. Without the comparison, a load that changes the stacks would cancel the poll
    // and load every root again.
    composeSeen_ = state->compose();
    connect(state, &SidebarControls::composeChanged, this, [this, state] {
        if (state->compose() == composeSeen_) return;
        composeSeen_ = state->compose();
        followRoots(true);
    });
    connect(&areas_.workspace, &OpenCards::focusedIdChanged, this, &SidebarPolling::focusMoved);
    followRepos();
    followRoots(false);
}

SidebarPolling::~SidebarPolling() = default;

std::vector<std::string> SidebarPolling::watchedRepoIds(const GitReads& git) { return git.watchedRepoIds(); }

void SidebarPolling::followRepos() {
    if (!live_) return;
    const std::vector<std::string> ids = watchedRepoIds(areas_.git);
    QPointer<GitReads> git(live_);
    const ProjectScope* scope = &areas_.scope;
    // The status pass goes through its whole list once started.
    if (status_.restart(ids, [git, scope](CancelToken) { return loadStatuses(git, scope); })) ++gitRuns_;
    // With no repositories the feed is stopped rather than started anew on an empty list.
    if (ids.empty()) {
        changes_.cancel();
        return;
    }
    // One change feed per window; a new list starts it anew.
    changes_.restart(ids, [git](CancelToken token) -> QCoro::Task<> {
        if (git) co_await git->watchGitChanges(token);
    });
}

void SidebarPolling::followRoots(bool anew) {
    if (!live_) return;
    // The root ids are usually the same when the compose area is replaced, so the old run is
    // cancelled first to let restart begin another with an unchanged key.
    if (anew) compose_.cancel();
    QPointer<SidebarPolling> self(this);
    QPointer<SidebarControls> sidebar(&areas_.sidebar);
    const ProjectScope* scope = &areas_.scope;
    Clock* clock = &clock_;
    if (compose_.restart(sidebarPollingRootIds(areas_.scope), [self, sidebar, scope, clock](CancelToken token) {
            return pollCompose(self, sidebar, scope, clock, token);
        }))
        ++composeRuns_;
}

void SidebarPolling::focusMoved() {
    if (!live_) return;
    areas_.git.refreshStaleCard(areas_.workspace.focusedId());
    if (const auto& refresh = areas_.sidebar.refreshFocusedCard()) refresh(areas_.workspace.focusedId());
}

void SidebarPolling::setApplicationActive(bool active) {
    // Just the step from inactive to active loads: a repeated true gives false here. The new value
    // is stored before the early return, since pollCompose reads active_ at each tick.
    const bool became = active && !active_;
    active_ = active;
    if (!became || !live_) return;
    // Not kept: they end by themselves, also after the sidebar went.
    auto composing = loadEveryCompose(&areas_.sidebar, &areas_.scope);
    auto listing = refreshListings(&areas_.sidebar);
}

QCoro::Task<> SidebarPolling::loadStatuses(QPointer<GitReads> git, const ProjectScope* scope) {
    if (!git) co_return;
    // A copy, so a project change during an await cannot upset the loop.
    const std::vector<GitRepo> repos = scope->repos();
    for (const GitRepo& repo : repos) {
        if (!git) co_return;
        std::string checkout = git->activeCheckout(repo.id);
        QCoro::Task<> loading = git->loadStatus(std::move(checkout));
        co_await std::move(loading);
    }
}

QCoro::Task<> SidebarPolling::pollCompose(QPointer<SidebarPolling> self, QPointer<SidebarControls> sidebar,
                                          const ProjectScope* scope, Clock* clock, CancelToken token) {
    co_await loadEveryCompose(sidebar, scope);
    while (true) {
        if (token.isCancelled()) co_return;
        // The wait starts after the previous pass has ended, so slow loads push the next tick back
        // instead of overlapping it. A false result from sleep ends the poll.
        if (!co_await clock->sleep(kComposeInterval, token)) co_return;
        if (token.isCancelled() || !self || !sidebar) co_return;
        SidebarCompose* compose = sidebar->compose();
        // An inactive program skips the tick but keeps the loop, so polling resumes without a
        // restart. With roots a, b and c and just b live, the first pass loads three and each
        // active tick loads b.
        if (!self->active_ || !compose || !compose->hasLiveComposeStack()) continue;
        const std::vector<std::string> ids = sidebarPollingRootIds(*scope);
        for (const std::string& id : ids) {
            // Looked up again for each root, as the previous await may have replaced or destroyed
            // the area. The break gives up this tick, not the poll.
            compose = sidebar ? sidebar->compose() : nullptr;
            if (!compose) break;
            if (!compose->isLive(id)) continue;
            QCoro::Task<> loading = compose->loadComposeStatus(id);
            co_await std::move(loading);
        }
    }
}

QCoro::Task<> SidebarPolling::loadEveryCompose(QPointer<SidebarControls> sidebar, const ProjectScope* scope) {
    if (!sidebar) co_return;
    const std::vector<std::string> ids = sidebarPollingRootIds(*scope);
    for (const std::string& id : ids) {
        SidebarCompose* compose = sidebar ? sidebar->compose() : nullptr;
        if (!compose) co_return;
        QCoro::Task<> loading = compose->loadComposeStatus(id);
        co_await std::move(loading);
    }
}

QCoro::Task<> SidebarPolling::refreshListings(QPointer<SidebarControls> sidebar) {
    if (!sidebar) co_return;
    // Copied, so the callable survives when another one is set while its refresh is suspended.
    const SidebarControls::RefreshListings refresh = sidebar->refreshListings();
    if (!refresh) co_return;
    QCoro::Task<> refreshing = refresh();
    co_await std::move(refreshing);
}

}  // namespace tolvan::ui
