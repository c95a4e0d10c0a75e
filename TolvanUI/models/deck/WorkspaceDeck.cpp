/*
 * Serves the card switcher and the active-card tracking out of one workspace. No state is kept
 * here: each call reads or changes the workspace at that moment, so rows handed out earlier are
 * snapshots that do not follow later changes. Closing goes through the workspace's closing object,
 * which also holds the question a close may raise.
 */
#include "TolvanUI/models/deck/WorkspaceDeck.h"

#include "TolvanUI/models/cards/WorkspaceCard.h"
#include "TolvanUI/models/scope/workspace/CardClosing.h"
#include "TolvanUI/models/scope/workspace/DeckWorkspace.h"

namespace tolvan::ui {

std::vector<SwitcherCard> WorkspaceDeck::recentCards() const {
    std::vector<SwitcherCard> rows;
    // Read once before the loop, so every row is compared with the same id; with nothing focused
    // it equals no card's id and no row is current.
    const auto focused = workspace_.focusedId();
    for (const auto& card : workspace_.recentCards()) {
        SwitcherCard row;
        row.id = card->id();
        row.kind = card->model().kind();
        row.symbol = card->symbolName();
        row.title = card->model().title();
        row.flagged = card->flagged();
        row.position = workspace_.number(card->id());
        row.current = focused == card->id();
        rows.push_back(std::move(row));
    }
    return rows;
}

void WorkspaceDeck::focusCard(const Uuid& id) { workspace_.focus(id); }
void WorkspaceDeck::closeCards(const std::vector<Uuid>& ids) { workspace_.closing().closeCards(ids); }
bool WorkspaceDeck::closeQuestionPending() const { return workspace_.closing().closeQuestion().has_value(); }
bool WorkspaceDeck::hasCards() const { return !workspace_.cards().empty(); }

std::optional<Uuid> WorkspaceDeck::activeId() const { return workspace_.activeId(); }
void WorkspaceDeck::activateInPlace(const Uuid& id) { workspace_.activateInPlace(id); }
void WorkspaceDeck::setActive(const Uuid& id) { workspace_.setActive(id); }
void WorkspaceDeck::clearActive() { workspace_.setActiveId(std::nullopt); }
std::optional<Uuid> WorkspaceDeck::focusedId() const {
    if (const auto card = workspace_.focusedCard()) return card->id();
    return std::nullopt;
}

}  // namespace tolvan::ui
