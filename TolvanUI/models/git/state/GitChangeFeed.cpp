// The window's change feed: one long poll over the window's repositories
// whose answers reload the open file cards of the changed repositories, the
// Git state the window already holds of them and the Git cards on screen;
// cards off screen wait until they are focused.

#include "TolvanUI/models/git/state/GitChangeFeed.h"

#include <algorithm>

#include "TolvanCore/base/ErrorCodes.h"
#include "TolvanCore/client/TolvanGitClient.h"
#include "TolvanCore/git/GitChanges.h"
#include "TolvanCore/git/GitRepo.h"
#include "TolvanUI/models/cards/CardModel.h"
#include "TolvanUI/models/cards/GitFedCard.h"
#include "TolvanUI/models/cards/WorkspaceCard.h"
#include "TolvanUI/models/git/state/GitAvailability.h"
#include "TolvanUI/models/git/state/GitCardLinks.h"
#include "TolvanUI/models/git/state/GitState.h"
#include "TolvanUI/models/projects/ProjectList.h"
#include "TolvanUI/models/runtime/Clock.h"
#include "TolvanUI/models/scope/CardLookup.h"
#include "TolvanUI/models/scope/OpenCards.h"

namespace tolvan::ui {

GitChangeFeed::GitChangeFeed(GitState& git, ClientCalls calls, Clock& clock, ProjectList& projects, CardLookup& cards)
    : git_(git), calls_(std::move(calls)), clock_(clock), projects_(projects), cards_(cards) {}

GitChangeFeed::~GitChangeFeed() = default;

std::vector<std::string> GitChangeFeed::gitRepoIDs() const {
    std::vector<std::string> ids;
    if (git_.availability().gitMissing()) return ids;
    for (const GitRepo& r : projects_.repos()) ids.push_back(r.id);
    return ids;
}

QCoro::Task<> GitChangeFeed::watchGitChanges(CancelToken token) {
    const std::vector<std::string> watched = gitRepoIDs();
    if (watched.empty() || token.isCancelled()) co_return;
    QPointer<GitChangeFeed> self(this);
    Clock* clock = &clock_;
    const ClientCalls calls = calls_;
    std::optional<std::int64_t> cursor;
    while (true) {
        const std::chrono::milliseconds wait = cursor ? kChangesWait : std::chrono::milliseconds(0);
        auto poll = [watched, cursor, wait](TolvanGitClient& c) { return c.gitChanges(watched, cursor, wait); };
        auto answer = co_await calls.run(std::move(poll));
        if (!self || token.isCancelled()) co_return;
        if (!answer) {
            // A box without the feed: this run ends for good.
            if (answer.error().code == httpNotFoundCode) co_return;
            if (!co_await clock->sleep(kChangesRetry, token)) co_return;
            if (!self || token.isCancelled()) co_return;
            continue;
        }
        if (cursor && !answer->repos.empty()) {
            std::set<std::string> changed(answer->repos.begin(), answer->repos.end());
            co_await self->applyGitChanges(std::move(changed));
            if (!self) co_return;
        } else if (!cursor) {
            // The first answer says where the box stands and that it watches
            // the repositories from now on. What the window read before may
            // predate a change no event will report (a worktree made while
            // the folder was being added), so it is read once more.
            co_await self->reloadGitState(std::set<std::string>(watched.begin(), watched.end()));
            if (!self) co_return;
        }
        if (token.isCancelled()) co_return;
        cursor = answer->generation;
    }
}

QCoro::Task<> GitChangeFeed::reloadGitState(std::set<std::string> repoIds) {
    QPointer<GitChangeFeed> self(this);
    for (const std::string& repoId : repoIds) {
        // A load under way counts as held: it may have read from before
        // the change, and a forced load waits for it and reads once more.
        std::set<std::string> checkouts;
        for (const auto& [checkout, status] : git_.statuses())
            if (GitState::repoIdOf(checkout) == repoId) checkouts.insert(checkout);
        for (const std::string& key : git_.loads().loadingKeys(GitState::kStatusLoad)) {
            const std::string checkout = key.substr(GitState::kStatusLoad.size());
            if (GitState::repoIdOf(checkout) == repoId) checkouts.insert(checkout);
        }
        for (const std::string& checkout : checkouts) {
            co_await git_.loadStatus(checkout, true);
            if (!self) co_return;
        }
        if (git_.worktrees().contains(repoId) || git_.loads().isLoading("worktrees:" + repoId)) {
            co_await git_.loadWorktrees(repoId, true, GitState::kWorktreesAge);
            if (!self) co_return;
        }
        if (git_.refs().byRepo.contains(repoId)) {
            co_await git_.loadRefs(repoId);
            if (!self) co_return;
        }
        const std::string checkout = git_.activeCheckout(repoId);
        if (git_.stashes().contains(checkout)) {
            co_await git_.loadStashes(checkout, true);
            if (!self) co_return;
        }
        if (git_.remotes(checkout)) {
            co_await git_.loadRemotes(checkout, true);
            if (!self) co_return;
        }
    }
}

QCoro::Task<> GitChangeFeed::applyGitChanges(std::set<std::string> repoIds) {
    QPointer<GitChangeFeed> self(this);
    // The box reports edits of files in a repository through this feed too;
    // an open file card reads its file first, before the slower Git reloads.
    if (refreshFileCards_) co_await refreshFileCards_(repoIds);
    if (!self) co_return;
    co_await reloadGitState(repoIds);
    if (!self) co_return;
    co_await refreshGitCards(std::move(repoIds));
}

QCoro::Task<> GitChangeFeed::refreshGitCards(std::set<std::string> repoIds, std::set<Uuid> skip) {
    QPointer<GitChangeFeed> self(this);
    OpenCards& workspace = cards_.workspace();
    std::set<Uuid> shown;
    if (workspace.focusedId()) shown.insert(*workspace.focusedId());
    if (workspace.splitId()) shown.insert(*workspace.splitId());
    std::vector<Uuid> ids;
    for (const auto& card : workspace.cards())
        if (!skip.contains(card->id())) ids.push_back(card->id());
    for (const Uuid& id : ids) {
        // Cards are looked up again after every wait: one may have closed.
        std::shared_ptr<WorkspaceCard> card;
        for (const auto& c : cards_.workspace().cards())
            if (c->id() == id) card = c;
        if (!card) continue;
        auto* fed = dynamic_cast<GitFedCard*>(&card->model());
        if (!fed || !repoIds.contains(GitState::repoIdOf(fed->gitCheckout()))) continue;
        const bool onScreen = shown.contains(id);
        if (fed->gitCardKind() == GitFedCard::Kind::Diff) {
            if (!fed->wasLoaded() || fed->isCommitDiff()) continue;
            if (onScreen) auto loading = git_.links().loadGitCard(QPointer<CardModel>(&card->model()));
            else fed->setWasLoaded(false);
        } else if (onScreen) {
            QPointer<CardModel> model(&card->model());
            card.reset();
            QCoro::Task<> loading = git_.links().loadGitCard(model);
            co_await std::move(loading);
            if (!self) co_return;
        } else {
            staleCards_.insert(id);
        }
    }
}

void GitChangeFeed::refreshStaleCard(const std::optional<Uuid>& cardId) {
    if (!cardId) return;
    std::shared_ptr<WorkspaceCard> card;
    for (const auto& c : cards_.workspace().cards())
        if (c->id() == *cardId && !card) card = c;
    if (!card) return;
    auto* fed = dynamic_cast<GitFedCard*>(&card->model());
    if (!fed) return;
    if (fed->gitCardKind() == GitFedCard::Kind::Diff) {
        // A card that never loaded is its view's to load when it shows.
        if (!fed->hasSummary() || fed->wasLoaded()) return;
        auto loading = git_.links().loadGitCard(QPointer<CardModel>(&card->model()));
        return;
    }
    if (staleCards_.erase(*cardId) == 0) return;
    auto loading = git_.links().loadGitCard(QPointer<CardModel>(&card->model()));
}

}  // namespace tolvan::ui
