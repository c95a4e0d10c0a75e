#pragma once
// The window's workspace as the card switcher and the active-card tracking
// see it: recent cards as switcher rows, and focus, close and the active
// card passed straight to the workspace. Holds the workspace by reference;
// the window owns both. GUI thread only.

#include "TolvanUI/models/deck/SwitcherHost.h"
#include "TolvanUI/models/scope/ActiveCardHost.h"

namespace tolvan::ui {

class DeckWorkspace;

class WorkspaceDeck final : public SwitcherHost, public ActiveCardHost {
public:
    explicit WorkspaceDeck(DeckWorkspace& workspace) : workspace_(workspace) {}

    std::vector<SwitcherCard> recentCards() const override;
    void focusCard(const Uuid& id) override;
    void closeCards(const std::vector<Uuid>& ids) override;
    bool closeQuestionPending() const override;
    bool hasCards() const override;

    std::optional<Uuid> activeId() const override;
    void activateInPlace(const Uuid& id) override;
    void setActive(const Uuid& id) override;
    void clearActive() override;
    std::optional<Uuid> focusedId() const override;

private:
    DeckWorkspace& workspace_;
};

}  // namespace tolvan::ui
