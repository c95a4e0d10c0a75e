#pragma once
// What the window's Git state and its Git steps need of a card that shows a
// checkout's Git state (a diff card or a log card): which checkout it shows,
// whether it was loaded since it was last marked stale, how to load it
// again, and, for a changes card, taking a checkout's fresh status in place
// after a step. The change feed reloads such cards on screen and marks
// those off screen stale; the openers start their first load; a step
// patches or reloads the checkout's changes cards. A card model implements
// this beside CardModel. GUI thread only.

#include <string>

#include <QCoroTask>

namespace tolvan {
struct GitStatus;
}

namespace tolvan::ui {

class GitFedCard {
public:
    enum class Kind { Diff, Log };

    virtual ~GitFedCard() = default;

    virtual Kind gitCardKind() const = 0;
    // The checkout id the card shows.
    virtual std::string gitCheckout() const = 0;
    // Loads (or reloads) what the card shows; its failures are the card's own.
    virtual QCoro::Task<> load() = 0;
    // A load was started since the card was made or last marked stale. A
    // card's view loads a shown card while this is false; a card never
    // shown is never reloaded behind its back.
    virtual bool wasLoaded() const = 0;
    virtual void setWasLoaded(bool loaded) = 0;

    // Diff cards: a checkout's fresh status after a step, taken in place; a
    // card of one commit never goes stale; a card that never answered has
    // no summary.
    virtual void takeStatus(const GitStatus& /*status*/) {}
    virtual bool isCommitDiff() const { return false; }
    virtual bool hasSummary() const { return false; }

    // Log cards: the author filter (empty for none).
    virtual std::string authorFilter() const { return {}; }
};

}  // namespace tolvan::ui
