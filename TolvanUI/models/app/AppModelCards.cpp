// Window-model steps around single cards: reopening a closed card and
// opening into the split column.
#include "TolvanUI/models/app/AppModel.h"

#include <set>

#include "TolvanUI/models/banners/Banners.h"
#include "TolvanUI/models/cards/CardModel.h"
#include "TolvanUI/models/workspace/Workspace.h"
#include "TolvanUI/models/workspace/WorkspaceCard.h"

namespace tolvan::ui {

QCoro::Task<> AppModel::reopenClosedCard() {
    const auto entry = workspace_->popClosed();
    if (!entry) {
        banners_->setBanner(QStringLiteral("There is no closed card to reopen."));
        co_return;
    }
    // Building a card never suspends, so nothing can change in between.
    if (auto card = makeWorkspaceCard(entry->card)) {
        workspace_->reinsert(std::move(card), entry->index);
        co_return;
    }
    banners_->setBanner(entry->title + QStringLiteral(" cannot be reopened. What it showed is gone."));
}

QCoro::Task<> AppModel::openInSplit(std::function<QCoro::Task<>()> open) {
    QPointer<AppModel> self(this);
    std::set<Uuid> before;
    for (const auto& card : workspace_->cards()) before.insert(card->id());
    const auto main = workspace_->mainCard();
    const std::optional<Uuid> mainId = main ? std::optional(main->id()) : std::nullopt;
    co_await open();
    if (!self) co_return;
    const auto& cards = workspace_->cards();
    for (auto it = cards.rbegin(); it != cards.rend(); ++it) {
        if (before.contains((*it)->id())) continue;
        workspace_->split((*it)->id(), mainId);
        co_return;
    }
}

}  // namespace tolvan::ui
