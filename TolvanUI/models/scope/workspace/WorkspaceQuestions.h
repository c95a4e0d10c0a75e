#pragma once
// The two questions a workspace asks before work is lost, and what it keeps
// of a closed card, with the texts the alerts show. Every question has a new
// id, so an answer can tell whether the question it answers is still the
// pending one. Plain values; GUI thread only (the staged question holds
// cards).

#include <functional>
#include <memory>
#include <vector>

#include <QString>

#include "TolvanCore/json/Uuid.h"
#include "TolvanCore/workspace/Card.h"

namespace tolvan::ui {

class WorkspaceCard;

// One card that would lose something: its title and its close warning.
struct LostWork {
    QString title;
    QString what;
    bool tooBigToReopen = false;
    bool operator==(const LostWork&) const = default;
};

// Closing cards of which at least one would lose something.
struct CloseQuestion {
    Uuid id;
    std::vector<Uuid> ids;       // every card to close, in the order asked
    std::vector<LostWork> lost;  // the cards that would lose something, in card order
    bool savable = false;        // Save can keep something of what would be lost

    // "Close orders.sql?" or "Close 3 cards?".
    QString title() const;
    // The warnings, then, unless every card is too big to keep, how the
    // closed cards can be reopened (`reopenKey` is the key of that command).
    QString message(const QString& reopenKey) const;

    bool operator==(const CloseQuestion&) const = default;
};

// A closed card as it was when it closed, kept for reopening.
struct ClosedCard {
    Card card;
    QString title;
    int index = 0;  // its place in the stack when it closed
    bool operator==(const ClosedCard&) const = default;
};

// Replacing the open workspace while grids hold staged edits.
struct StagedQuestion {
    Uuid id;
    QString action;                                     // lower-case, used inside sentences: "switching the project"
    std::vector<std::shared_ptr<WorkspaceCard>> grids;  // cards with staged edits, in card order
    std::function<void()> followUp;                     // the waiting operation

    // "3 unsaved changes in orders" or "Unsaved changes in 2 grids: orders, users".
    QString title() const;
    // "Switching the project closes these cards. Save writes ..."
    QString message() const;
    // The banner when Save left edits staged: "Not switching the project yet. ..."
    QString notYetText() const;
};

}  // namespace tolvan::ui
