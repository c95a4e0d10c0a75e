/*
 * Builds workspace cards from stored ones and runs the coroutines that act on the open cards.
 * makeWorkspaceCard() gets its model from makeCardModel(), which asks the builder installed for
 * the body's kind, and adds the id, origin, flag and height. Both refresh entries end in
 * refreshChosenFileCards(), which first picks cards and then awaits them one after another. Cards,
 * and the factory itself, can go away during an await, so ids are kept across it and looked up
 * again.
 */
#include "TolvanUI/models/deck/CardFactory.h"

#include <optional>
#include <vector>

#include <QPointer>

#include "TolvanCore/git/worktrees/GitWorktree.h"
#include "TolvanCore/workspace/Card.h"
#include "TolvanUI/models/cards/CardModel.h"
#include "TolvanUI/models/cards/RefreshesFromDisk.h"
#include "TolvanUI/models/cards/StoredCardModel.h"
#include "TolvanUI/models/cards/WorkspaceCard.h"
#include "TolvanUI/models/scope/Reporter.h"
#include "TolvanUI/models/workspace/Workspace.h"

namespace tolvan::ui {

CardFactory::CardFactory(Workspace& workspace, Reporter& reporter, QObject* parent)
    : CardReopener(parent), workspace_(workspace), reporter_(reporter) {}

std::unique_ptr<CardModel> CardFactory::makeCardModel(const CardBody& body) {
    // A null from an installed builder is passed on as it is; the stored body stands in only for a
    // kind that has no builder. Callers therefore have to expect null.
    if (const auto builder = builders_.find(body.kind()); builder != builders_.end()) return builder->second(body);
    return std::make_unique<StoredCardModel>(body);
}

std::shared_ptr<WorkspaceCard> CardFactory::makeWorkspaceCard(const Card& card) {
    std::unique_ptr<CardModel> model = makeCardModel(card.body);
    if (!model) return nullptr;
    std::optional<CardOrigin> origin;
    if (card.origin) origin = CardOrigin{card.origin->card, card.origin->label};
    return std::make_shared<WorkspaceCard>(card.id, std::move(model), std::move(origin), card.createdAt, card.flagged,
                                           card.height);
}

void CardFactory::setCardBuilder(CardBody::Kind kind, CardBuilder builder) { builders_[kind] = std::move(builder); }

QCoro::Task<> CardFactory::reopenClosedCard() {
    const auto entry = workspace_.closing().popClosed();
    if (!entry) {
        reporter_.setBanner(QStringLiteral("There is no closed card to reopen."));
        co_return;
    }
    // Building a card never suspends, so nothing can change in between.
    if (auto card = makeWorkspaceCard(entry->card)) {
        workspace_.reinsert(std::move(card), entry->index);
        co_return;
    }
    reporter_.setBanner(entry->title + QStringLiteral(" cannot be reopened. What it showed is gone."));
}

QCoro::Task<> CardFactory::openInSplit(std::function<QCoro::Task<>()> open) {
    QPointer<CardFactory> self(this);
    // open() returns nothing that names the card it made, so the ids from before are what tells
    // new cards from old.
    std::set<Uuid> before;
    for (const auto& card : workspace_.cards()) before.insert(card->id());
    const auto main = workspace_.mainCard();
    // Read before the open, which may change the main card; split() is given the earlier one.
    const std::optional<Uuid> mainId = main ? std::optional(main->id()) : std::nullopt;
    co_await open();
    if (!self) co_return;
    const auto& cards = workspace_.cards();
    // Searches from the back, so of several new cards the last in the stack goes to the split.
    // When open() added none, nothing is split.
    for (auto it = cards.rbegin(); it != cards.rend(); ++it) {
        if (before.contains((*it)->id())) continue;
        workspace_.split((*it)->id(), mainId);
        co_return;
    }
}

QCoro::Task<> CardFactory::refreshFileCards(bool all) { co_await refreshChosenFileCards(all, {}); }

QCoro::Task<> CardFactory::refreshFileCardsOf(std::set<std::string> repoIds) {
    // An empty set means "no filter" further down, so without this return a call that names no
    // repository would refresh cards of every repository.
    if (repoIds.empty()) co_return;
    co_await refreshChosenFileCards(false, std::move(repoIds));
}

QCoro::Task<> CardFactory::refreshChosenFileCards(bool all, std::set<std::string> repoIds) {
    QPointer<CardFactory> self(this);
    // In focus mode only the focused and the split card are candidates, unless `all` is set;
    // outside it every card is.
    const bool every = all || !workspace_.focusMode();
    const auto focused = workspace_.focusedId();
    const auto split = workspace_.splitId();
    std::vector<Uuid> chosen;
    for (const auto& card : workspace_.cards()) {
        if (!every && card->id() != focused && card->id() != split) continue;
        if (!repoIds.empty()) {
            // A worktree's root id names its checkout; the feed names the repository.
            const auto facts = card->model().fileFacts();
            if (!facts || !repoIds.contains(gitMainCheckoutPath(facts->rootId))) continue;
        }
        // Without a repository filter, cards of other kinds land here too; the cast in the loop
        // below passes over those that cannot refresh.
        chosen.push_back(card->id());
    }
    for (const Uuid& id : chosen) {
        // Looked up again each time: a card may have left during the last refresh.
        if (!self) co_return;
        const auto card = workspace_.card(id);
        if (!card) continue;
        if (auto* file = dynamic_cast<RefreshesFromDisk*>(&card->model())) co_await file->refreshFromDisk();
    }
}

}  // namespace tolvan::ui
