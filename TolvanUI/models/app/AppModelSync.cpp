// The file cards' look at the disk: the sync loop's tick and the change
// feed's news of changed repositories.

#include "TolvanUI/models/app/AppModel.h"

#include "TolvanCore/git/GitWorktree.h"
#include "TolvanUI/models/cards/CardModel.h"
#include "TolvanUI/models/cards/RefreshesFromDisk.h"
#include "TolvanUI/models/workspace/Workspace.h"
#include "TolvanUI/models/workspace/WorkspaceCard.h"

namespace tolvan::ui {

QCoro::Task<> AppModel::refreshFileCards(bool all) {
    co_await refreshChosenFileCards(all, {});
}

QCoro::Task<> AppModel::refreshFileCardsOf(std::set<std::string> repoIds) {
    if (repoIds.empty()) co_return;
    co_await refreshChosenFileCards(false, std::move(repoIds));
}

QCoro::Task<> AppModel::refreshChosenFileCards(bool all, std::set<std::string> repoIds) {
    QPointer<AppModel> self(this);
    const bool every = all || !workspace_->focusMode();
    const auto focused = workspace_->focusedId();
    const auto split = workspace_->splitId();
    std::vector<Uuid> chosen;
    for (const auto& card : workspace_->cards()) {
        if (!every && card->id() != focused && card->id() != split) continue;
        if (!repoIds.empty()) {
            // A worktree's root id names its checkout; the feed names the repository.
            const auto facts = card->model().fileFacts();
            if (!facts || !repoIds.contains(gitMainCheckoutPath(facts->rootId))) continue;
        }
        chosen.push_back(card->id());
    }
    for (const Uuid& id : chosen) {
        // Looked up again each time: a card may have left during the last refresh.
        if (!self) co_return;
        const auto card = workspace_->card(id);
        if (!card) continue;
        if (auto* file = dynamic_cast<RefreshesFromDisk*>(&card->model())) co_await file->refreshFromDisk();
    }
}

}  // namespace tolvan::ui
