#pragma once
// What the window's Git state needs of a card that shows a checkout's Git
// state (a diff card or a log card): which checkout it shows, whether it has
// loaded, and how to load it again. The change feed reloads such cards on
// screen and marks those off screen stale; the openers start their first
// load. A card model implements this beside CardModel. GUI thread only.

#include <string>

#include <QCoroTask>

namespace tolvan::ui {

class GitFedCard {
public:
    enum class Kind { Diff, Log };

    virtual ~GitFedCard() = default;

    virtual Kind gitCardKind() const = 0;
    // The checkout id the card shows.
    virtual std::string gitCheckout() const = 0;
    // Loads (or reloads) what the card shows; its failures are the card's own.
    virtual QCoro::Task<> reloadGit() = 0;

    // Diff cards: the card's view has loaded it (the view loads a shown card
    // while this is false); a card of one commit never goes stale; a card
    // that never answered has no summary.
    virtual bool wasLoaded() const { return false; }
    virtual void setWasLoaded(bool /*loaded*/) {}
    virtual bool isCommitDiff() const { return false; }
    virtual bool hasSummary() const { return false; }

    // Log cards: the author filter (empty for none).
    virtual std::string authorFilter() const { return {}; }
};

}  // namespace tolvan::ui
