#pragma once
// What the card switcher needs of its window's workspace: the open cards in
// recency order as rows, and the three actions it takes on them. The
// workspace implements it; tests use a scripted one. GUI thread only.

#include <optional>
#include <vector>

#include <QString>

#include "TolvanCore/json/Uuid.h"
#include "TolvanUI/models/cards/CardModel.h"

namespace tolvan::ui {

struct SwitcherCard {
    Uuid id;
    CardKind kind = CardKind::Note;
    QString title;
    bool flagged = false;
    std::optional<int> position;  // 1-based place in the stack
    bool current = false;         // the workspace's focused card
    QString symbol;               // the card's symbol name, a file card's by its file
    bool operator==(const SwitcherCard&) const = default;
};

class SwitcherHost {
public:
    virtual ~SwitcherHost() = default;
    // The focused card first, then the places visited from the newest back,
    // then the other open cards from the end of the stack to its start.
    virtual std::vector<SwitcherCard> recentCards() const = 0;
    virtual void focusCard(const Uuid& id) = 0;
    // Closes the cards, or asks first when some would lose work.
    virtual void closeCards(const std::vector<Uuid>& ids) = 0;
    virtual bool closeQuestionPending() const = 0;
    virtual bool hasCards() const = 0;
};

}  // namespace tolvan::ui
