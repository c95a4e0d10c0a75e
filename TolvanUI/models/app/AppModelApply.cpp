// Building open cards from stored ones. Building never suspends, so the
// sync's apply of a stored workspace runs in one turn of the GUI thread.

#include "TolvanUI/models/app/AppModel.h"

#include "TolvanUI/models/cards/CardModel.h"
#include "TolvanUI/models/cards/StoredCardModel.h"
#include "TolvanUI/models/workspace/WorkspaceCard.h"

namespace tolvan::ui {

std::unique_ptr<CardModel> AppModel::makeCardModel(const CardBody& body) {
    if (const auto builder = builders_.find(body.kind()); builder != builders_.end()) return builder->second(body);
    return std::make_unique<StoredCardModel>(body);
}

std::shared_ptr<WorkspaceCard> AppModel::makeWorkspaceCard(const Card& card) {
    std::unique_ptr<CardModel> model = makeCardModel(card.body);
    if (!model) return nullptr;
    std::optional<CardOrigin> origin;
    if (card.origin) origin = CardOrigin{card.origin->card, card.origin->label};
    return std::make_shared<WorkspaceCard>(card.id, std::move(model), std::move(origin), card.createdAt, card.flagged,
                                           card.height);
}

}  // namespace tolvan::ui
