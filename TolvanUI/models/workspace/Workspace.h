#pragma once
// The open workspace of one window: its cards in stack order, which card is
// focused and which one card commands act on, focus mode and the split
// column, the places visited for back and forward, the close and
// staged-edit questions, and the cards closed recently. The window's model
// keeps one for the window's whole life and changes it in place, so views
// stay attached. Ids that name no open card are tolerated everywhere: the
// queries answer none and the operations do nothing. GUI thread only.

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <QCoroTask>
#include <QObject>
#include <QString>

#include "TolvanCore/json/Uuid.h"
#include "TolvanCore/workspace/Card.h"
#include "TolvanCore/workspace/PlaceHistory.h"
#include "TolvanUI/models/runtime/Clock.h"
#include "TolvanUI/models/workspace/EditorCaret.h"
#include "TolvanUI/models/workspace/WorkspaceQuestions.h"

namespace tolvan::ui {

class Prefs;
class WorkspaceCard;

class Workspace : public QObject {
    Q_OBJECT
public:
    using CardList = std::vector<std::shared_ptr<WorkspaceCard>>;
    using ActiveHandler = std::function<void(const std::optional<Uuid>&)>;

    static constexpr std::size_t kClosedLimit = 10;
    static constexpr std::int64_t kPlaceLimit = 100;
    static constexpr Clock::Duration kInPlaceWindow{500};

    explicit Workspace(QObject* parent = nullptr);
    ~Workspace() override;

    // The clock for in-place clicks and the settings for the default focus
    // mode; focus mode takes that default now.
    void useSettings(const Clock* clock, const Prefs* prefs);
    bool startsInFocus() const;

    // Cards
    const CardList& cards() const { return cards_; }
    // Replaces the cards as a whole (a stored workspace applied).
    void setCards(CardList cards);
    std::shared_ptr<WorkspaceCard> card(const Uuid& id) const;
    bool isOpen(const Uuid& id) const { return card(id) != nullptr; }
    // 1-based position in the stack.
    std::optional<int> number(const Uuid& id) const;
    // Adds a new card after `after` and the cards opened from it that follow
    // it (or last), and focuses it.
    void insert(std::shared_ptr<WorkspaceCard> card, const std::optional<Uuid>& after = std::nullopt);

    // Focus and the active card
    const std::optional<Uuid>& focusedId() const { return focusedId_; }
    // Every assignment runs the focus rule: the card becomes the main card
    // (unless it is the split card), the move is recorded, and it becomes
    // the active card.
    void setFocusedId(const std::optional<Uuid>& id);
    const std::optional<Uuid>& activeId() const { return activeId_; }
    // A change calls the active handler, inside the assignment.
    void setActiveId(const std::optional<Uuid>& id);
    void setActiveChanged(ActiveHandler handler) { activeChanged_ = std::move(handler); }
    // The focused card, else the last card.
    std::shared_ptr<WorkspaceCard> focusedCard() const;
    // What Close Card and Flag act on: the active card, else the focused
    // card on screen (the focus in the sidebar leaves no card active, yet a
    // card is shown).
    std::shared_ptr<WorkspaceCard> commandCard() const;
    // The card commands act on: in focus mode without a split the focused
    // card, otherwise the card named by the active id.
    std::shared_ptr<WorkspaceCard> activeCard() const;
    // Focuses an open card; focusing the split card swaps the two columns.
    void focus(const Uuid& id);
    // The card received key focus.
    void setActive(const Uuid& id);
    // The user clicked inside the card.
    void activateInPlace(const Uuid& id);
    // Whether the focus of `id` came from a click inside it within half a
    // second; answers once per click.
    bool consumeInPlace(const std::optional<Uuid>& id);
    // Focuses the card `by` places further down, wrapping around.
    void step(int by);
    // Every open card, the most recently visited first.
    CardList recentCards() const;

    // Focus mode and the split column
    bool focusMode() const { return focusMode_; }
    void setFocusMode(bool on);
    const std::optional<Uuid>& splitId() const { return splitId_; }
    void setSplitId(const std::optional<Uuid>& id);
    const std::optional<Uuid>& mainId() const { return mainId_; }
    std::shared_ptr<WorkspaceCard> splitCard() const;
    // The main card beside the split: the recorded one, else the last card
    // that is not the split card.
    std::shared_ptr<WorkspaceCard> mainCard() const;
    void split(const Uuid& id, const std::optional<Uuid>& beside = std::nullopt);
    void toggleSplit();

    // Places and carets
    const PlaceHistory& places() const { return places_; }
    bool walking() const { return walking_; }
    std::optional<Place> place(const Uuid& id) const;
    EditorCaret* caret(const Uuid& id) const;
    void recordMove(const std::optional<Uuid>& from, const std::optional<Uuid>& to);
    void noteJump(const Uuid& card, EditorCaret::Spot from, EditorCaret::Spot to);
    void goBack();
    void goForward();
    void go(const std::optional<Place>& place);

    // Closing and reopening
    const std::vector<ClosedCard>& closed() const { return closed_; }
    void setClosed(std::vector<ClosedCard> closed);
    // Closes one card without asking.
    void close(const Uuid& id);
    // Closes the cards, or asks first when one of them would lose something.
    void closeCards(const std::vector<Uuid>& ids);
    const std::optional<CloseQuestion>& closeQuestion() const { return closeQuestion_; }
    // The answers take the question the user saw; each does nothing unless
    // that question is still the pending one.
    void closeWithoutSaving(const CloseQuestion& presented);
    QCoro::Task<> saveAndClose(CloseQuestion presented);
    void cancelCloseQuestion(const CloseQuestion& presented);
    std::optional<ClosedCard> popClosed();
    // Puts a rebuilt card back at `index` and focuses it; a card whose id is
    // open again is only focused.
    void reinsert(std::shared_ptr<WorkspaceCard> card, int index);

    // Staged grid edits
    // The open cards whose grids hold staged edits, in card order.
    CardList stagedGrids() const;
    // True when no grid card holds staged edits. Otherwise raises the staged
    // question with `followUp`, which runs after the edits were saved or
    // discarded, and answers false.
    bool askAboutStagedEdits(const QString& action, std::function<void()> followUp);
    const std::optional<StagedQuestion>& stagedQuestion() const { return stagedQuestion_; }
    // Takes the pending question when it is the one presented.
    std::optional<StagedQuestion> takeStagedQuestion(const Uuid& presented);
    // The user settled the edits (Save or Discard) or cancelled the question.
    void answerStagedQuestion(const Uuid& questionId, bool settled);

    // The rest
    const QString& note() const { return note_; }
    void setNote(const QString& note);
    bool asksForConnection() const { return asksForConnection_; }
    void setAsksForConnection(bool on);

Q_SIGNALS:
    void cardsChanged();
    void noteChanged();
    void focusModeChanged();
    void focusedIdChanged();
    void activeIdChanged();
    void splitIdChanged();
    void mainIdChanged();
    void placesChanged();
    void walkingChanged();
    void closedChanged();
    void closeQuestionChanged();
    void stagedQuestionChanged();
    void asksForConnectionChanged();

private:
    struct InPlace {
        Uuid id;
        Clock::Instant at;
    };

    Clock::Instant now() const;
    void setMainId(const std::optional<Uuid>& id);
    void setWalking(bool on);
    void setCloseQuestion(std::optional<CloseQuestion> question);
    void wireCarets();
    void prunePlaces();
    void walkPlaces(bool back);
    void pushPlace(const Place& place);

    const Clock* clock_ = nullptr;
    const Prefs* prefs_ = nullptr;
    CardList cards_;
    std::optional<Uuid> focusedId_;
    std::optional<Uuid> activeId_;
    ActiveHandler activeChanged_;
    PlaceHistory places_{kPlaceLimit};
    bool walking_ = false;
    bool focusMode_ = false;
    std::optional<Uuid> splitId_;
    std::optional<Uuid> mainId_;
    QString note_;
    std::optional<InPlace> inPlace_;
    bool asksForConnection_ = false;
    std::optional<CloseQuestion> closeQuestion_;
    std::optional<StagedQuestion> stagedQuestion_;
    std::vector<ClosedCard> closed_;
};

}  // namespace tolvan::ui
