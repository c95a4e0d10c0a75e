#pragma once
// The open workspace of one window: its cards in stack order, which card is
// focused and which one card commands act on, and focus mode and the split
// column. It holds the places visited for back and forward
// (WorkspacePlaces, places()) and the close and staged-edit questions with
// the cards closed recently (WorkspaceClosing, closing()). The window's model
// keeps one for the window's whole life and changes it in place, so views
// stay attached. Ids that name no open card are tolerated everywhere: the
// queries answer none and the operations do nothing. Views and areas see it
// as OpenCards, the deck as DeckWorkspace. GUI thread only.

#include <memory>
#include <optional>
#include <vector>

#include <QCoroTask>
#include <QString>

#include "TolvanCore/json/Uuid.h"
#include "TolvanCore/workspace/Card.h"
#include "TolvanUI/models/runtime/Clock.h"
#include "TolvanUI/models/scope/workspace/DeckWorkspace.h"
#include "TolvanUI/models/workspace/WorkspaceClosing.h"
#include "TolvanUI/models/workspace/WorkspacePlaces.h"

namespace tolvan::ui {

class Prefs;
class WorkspaceCard;

class Workspace final : public DeckWorkspace {
    Q_OBJECT
public:
    static constexpr Clock::Duration kInPlaceWindow{500};

    explicit Workspace(QObject* parent = nullptr);
    ~Workspace() override;

    // The clock for in-place clicks and the settings for the default focus
    // mode; focus mode takes that default now.
    void useSettings(const Clock* clock, const Prefs* prefs);
    bool startsInFocus() const;

    // Cards
    const CardList& cards() const override { return cards_; }
    // Replaces the cards as a whole (a stored workspace applied).
    void setCards(CardList cards);
    std::shared_ptr<WorkspaceCard> card(const Uuid& id) const override;
    // 1-based position in the stack.
    std::optional<int> number(const Uuid& id) const override;
    // Adds a new card after `after` and the cards opened from it that follow
    // it (or last), and focuses it.
    void insert(std::shared_ptr<WorkspaceCard> card, const std::optional<Uuid>& after = std::nullopt) override;

    // Focus and the active card
    const std::optional<Uuid>& focusedId() const override { return focusedId_; }
    // Every assignment runs the focus rule: the card becomes the main card
    // (unless it is the split card), the move is recorded, and it becomes
    // the active card.
    void setFocusedId(const std::optional<Uuid>& id) override;
    const std::optional<Uuid>& activeId() const override { return activeId_; }
    // A change calls the active handler, inside the assignment.
    void setActiveId(const std::optional<Uuid>& id) override;
    void setActiveChanged(ActiveHandler handler) override { activeChanged_ = std::move(handler); }
    // The focused card, else the last card.
    std::shared_ptr<WorkspaceCard> focusedCard() const override;
    // What Close Card and Flag act on: the active card, else the focused
    // card on screen (the focus in the sidebar leaves no card active, yet a
    // card is shown).
    std::shared_ptr<WorkspaceCard> commandCard() const override;
    // The card commands act on: in focus mode without a split the focused
    // card, otherwise the card named by the active id.
    std::shared_ptr<WorkspaceCard> activeCard() const override;
    // Focuses an open card; focusing the split card swaps the two columns.
    void focus(const Uuid& id) override;
    // The card received key focus.
    void setActive(const Uuid& id) override;
    // The user clicked inside the card.
    void activateInPlace(const Uuid& id) override;
    // Whether the focus of `id` came from a click inside it within half a
    // second; answers once per click.
    bool consumeInPlace(const std::optional<Uuid>& id) override;
    // Focuses the card `by` places further down, wrapping around.
    void step(int by);
    // Every open card, the most recently visited first.
    CardList recentCards() const override;

    // Focus mode and the split column
    bool focusMode() const override { return focusMode_; }
    void setFocusMode(bool on) override;
    const std::optional<Uuid>& splitId() const override { return splitId_; }
    void setSplitId(const std::optional<Uuid>& id) override;
    const std::optional<Uuid>& mainId() const { return mainId_; }
    std::shared_ptr<WorkspaceCard> splitCard() const override;
    // The main card beside the split: the recorded one, else the last card
    // that is not the split card.
    std::shared_ptr<WorkspaceCard> mainCard() const override;
    void split(const Uuid& id, const std::optional<Uuid>& beside = std::nullopt) override;
    void toggleSplit() override;

    // Places and carets
    WorkspacePlaces& places() const { return *places_; }

    // Closing and reopening
    WorkspaceClosing& closing() const override { return *closing_; }
    // Closes the cards through closing(): those that would lose work ask
    // first.
    void closeCards(const std::vector<Uuid>& ids) override;
    // Closes one card without asking; it is kept for reopening.
    void close(const Uuid& id);
    // Puts a rebuilt card back at `index` and focuses it; a card whose id is
    // open again is only focused.
    void reinsert(std::shared_ptr<WorkspaceCard> card, int index);

    // The rest
    const QString& note() const override { return note_; }
    void setNote(const QString& note) override;
    bool asksForConnection() const override { return asksForConnection_; }
    void setAsksForConnection(bool on) override;

    // cardsChanged, noteChanged, focusModeChanged, focusedIdChanged,
    // activeIdChanged and splitIdChanged come from OpenCards, mainIdChanged
    // and asksForConnectionChanged from DeckWorkspace.

private:
    struct InPlace {
        Uuid id;
        Clock::Instant at;
    };

    Clock::Instant now() const;
    void setMainId(const std::optional<Uuid>& id);

    const Clock* clock_ = nullptr;
    const Prefs* prefs_ = nullptr;
    CardList cards_;
    std::optional<Uuid> focusedId_;
    std::optional<Uuid> activeId_;
    ActiveHandler activeChanged_;
    bool focusMode_ = false;
    std::optional<Uuid> splitId_;
    std::optional<Uuid> mainId_;
    QString note_;
    std::optional<InPlace> inPlace_;
    bool asksForConnection_ = false;
    std::unique_ptr<WorkspacePlaces> places_;
    std::unique_ptr<WorkspaceClosing> closing_;
};

}  // namespace tolvan::ui
