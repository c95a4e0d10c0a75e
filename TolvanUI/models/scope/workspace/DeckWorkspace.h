#pragma once
// The open workspace as the deck lays it out and the cards' frames, rail
// and welcome work it, beyond the open cards: a card's place in the stack,
// the focused, split and main cards, the cards by recent visit, the key
// focus and clicks inside a card, the ask to pick a connection first, and
// what the workspace asks before work is lost (closing()). Implemented by
// the window's Workspace. GUI thread only.

#include <memory>
#include <optional>

#include "TolvanCore/json/Uuid.h"
#include "TolvanUI/models/scope/OpenCards.h"

namespace tolvan::ui {

class CardClosing;
class WorkspaceCard;

class DeckWorkspace : public OpenCards {
    Q_OBJECT
public:
    explicit DeckWorkspace(QObject* parent = nullptr) : OpenCards(parent) {}

    bool isOpen(const Uuid& id) const { return card(id) != nullptr; }
    // 1-based position in the stack.
    virtual std::optional<int> number(const Uuid& id) const = 0;
    // The focused card, else the last card.
    virtual std::shared_ptr<WorkspaceCard> focusedCard() const = 0;
    // Every open card, the most recently visited first.
    virtual CardList recentCards() const = 0;
    virtual std::shared_ptr<WorkspaceCard> splitCard() const = 0;
    // The main card beside the split: the recorded one, else the last card
    // that is not the split card.
    virtual std::shared_ptr<WorkspaceCard> mainCard() const = 0;

    // A change calls the active handler, inside the assignment.
    virtual void setActiveId(const std::optional<Uuid>& id) = 0;
    // The card received key focus.
    virtual void setActive(const Uuid& id) = 0;
    // The user clicked inside the card.
    virtual void activateInPlace(const Uuid& id) = 0;
    // Whether the focus of `id` came from a click inside it within half a
    // second; answers once per click.
    virtual bool consumeInPlace(const std::optional<Uuid>& id) = 0;

    virtual CardClosing& closing() const = 0;
    virtual bool asksForConnection() const = 0;

Q_SIGNALS:
    // The main card beside the split changed.
    void mainIdChanged();
    void asksForConnectionChanged();
};

}  // namespace tolvan::ui
