#include "TolvanUI/models/sidebar/SidebarPolling.h"

#include <algorithm>

#include "TolvanCore/files/FileRoot.h"
#include "TolvanCore/git/GitRepo.h"
#include "TolvanUI/models/app/AppModel.h"
#include "TolvanUI/models/compose/SidebarCompose.h"
#include "TolvanUI/models/git/state/GitState.h"
#include "TolvanUI/models/runtime/Clock.h"
#include "TolvanUI/models/sidebar/SidebarState.h"
#include "TolvanUI/models/workspace/Workspace.h"

namespace tolvan::ui {
namespace {

std::vector<std::string> sidebarPollingRootIds(const AppModel& model) {
    std::vector<std::string> ids;
    for (const FileRoot& root : model.projectList().roots()) ids.push_back(root.id);
    return ids;
}

}  // namespace

SidebarPolling::SidebarPolling(AppModel& model, Clock& clock, bool active, QObject* parent)
    : QObject(parent), model_(&model), clock_(clock), active_(active) {
    connect(&model.projectList(), &ProjectList::scopeChanged, this, [this] {
        followRepos();
        followRoots(false);
    });
    connect(&model.git(), &GitState::environmentChanged, this, &SidebarPolling::followRepos);
    // Another compose area loads every root once more.
    SidebarState* state = &model.sidebar();
    composeSeen_ = state->compose();
    connect(state, &SidebarState::composeChanged, this, [this, state] {
        if (state->compose() == composeSeen_) return;
        composeSeen_ = state->compose();
        followRoots(true);
    });
    connect(&model.workspace(), &Workspace::focusedIdChanged, this, &SidebarPolling::focusMoved);
    followRepos();
    followRoots(false);
}

SidebarPolling::~SidebarPolling() = default;

std::vector<std::string> SidebarPolling::watchedRepoIds(const AppModel& model) {
    return model.git().gitRepoIDs();
}

void SidebarPolling::followRepos() {
    if (!model_) return;
    const std::vector<std::string> ids = watchedRepoIds(*model_);
    QPointer<AppModel> model(model_);
    // The status pass goes through its whole list once started.
    if (status_.restart(ids, [model](CancelToken) { return loadStatuses(model); })) ++gitRuns_;
    if (ids.empty()) {
        changes_.cancel();
        return;
    }
    // One change feed per window; a new list starts it anew.
    QPointer<GitState> git(&model_->git());
    changes_.restart(ids, [git](CancelToken token) -> QCoro::Task<> {
        if (git) co_await git->watchGitChanges(token);
    });
}

void SidebarPolling::followRoots(bool anew) {
    if (!model_) return;
    if (anew) compose_.cancel();
    QPointer<SidebarPolling> self(this);
    QPointer<AppModel> model(model_);
    Clock* clock = &clock_;
    if (compose_.restart(sidebarPollingRootIds(*model_),
                         [self, model, clock](CancelToken token) { return pollCompose(self, model, clock, token); }))
        ++composeRuns_;
}

void SidebarPolling::focusMoved() {
    if (!model_) return;
    model_->git().refreshStaleCard(model_->workspace().focusedId());
    if (const auto& refresh = model_->sidebar().refreshFocusedCard()) refresh(model_->workspace().focusedId());
}

void SidebarPolling::setApplicationActive(bool active) {
    const bool became = active && !active_;
    active_ = active;
    if (!became || !model_) return;
    // Not kept: they end by themselves, also after the sidebar went.
    auto composing = loadEveryCompose(model_);
    auto listing = refreshListings(model_);
}

QCoro::Task<> SidebarPolling::loadStatuses(QPointer<AppModel> model) {
    if (!model) co_return;
    const std::vector<GitRepo> repos = model->projectList().repos();
    for (const GitRepo& repo : repos) {
        if (!model) co_return;
        std::string checkout = model->git().activeCheckout(repo.id);
        QCoro::Task<> loading = model->git().loadStatus(std::move(checkout));
        co_await std::move(loading);
    }
}

QCoro::Task<> SidebarPolling::pollCompose(QPointer<SidebarPolling> self, QPointer<AppModel> model, Clock* clock,
                                          CancelToken token) {
    co_await loadEveryCompose(model);
    while (true) {
        if (token.isCancelled()) co_return;
        if (!co_await clock->sleep(kComposeInterval, token)) co_return;
        if (token.isCancelled() || !self || !model) co_return;
        SidebarCompose* compose = model->sidebar().compose();
        if (!self->active_ || !compose || !compose->hasLiveComposeStack()) continue;
        const std::vector<std::string> ids = sidebarPollingRootIds(*model);
        for (const std::string& id : ids) {
            compose = model ? model->sidebar().compose() : nullptr;
            if (!compose) break;
            if (!compose->isLive(id)) continue;
            QCoro::Task<> loading = compose->loadComposeStatus(id);
            co_await std::move(loading);
        }
    }
}

QCoro::Task<> SidebarPolling::loadEveryCompose(QPointer<AppModel> model) {
    if (!model) co_return;
    const std::vector<std::string> ids = sidebarPollingRootIds(*model);
    for (const std::string& id : ids) {
        SidebarCompose* compose = model ? model->sidebar().compose() : nullptr;
        if (!compose) co_return;
        QCoro::Task<> loading = compose->loadComposeStatus(id);
        co_await std::move(loading);
    }
}

QCoro::Task<> SidebarPolling::refreshListings(QPointer<AppModel> model) {
    if (!model) co_return;
    const SidebarState::RefreshListings refresh = model->sidebar().refreshListings();
    if (!refresh) co_return;
    QCoro::Task<> refreshing = refresh();
    co_await std::move(refreshing);
}

}  // namespace tolvan::ui
