/*
 * Holds the open cards in stack order together with the focused, active, main and split ids, and
 * keeps these consistent as cards are opened, moved between columns and closed. Focus changes go
 * through setFocusedId, which also updates the main and active ids and records the move in the
 * places history. Methods that change the card list rewire the carets before they announce the
 * change, then settle the focus. Closed cards are handed to the closing object, which remembers
 * them.
 */
#include "TolvanUI/models/workspace/Workspace.h"

#include <algorithm>
#include <chrono>
#include <set>

#include "TolvanUI/models/cards/CardModel.h"
#include "TolvanUI/models/cards/CardPreferences.h"
#include "TolvanUI/models/cards/StagesGridEdits.h"
#include "TolvanUI/models/cards/WorkspaceCard.h"
#include "TolvanUI/models/runtime/SetIfChanged.h"

namespace tolvan::ui {

Workspace::Workspace(QObject* parent)
    : DeckWorkspace(parent),
      places_(std::make_unique<WorkspacePlaces>(*this)),
      closing_(std::make_unique<WorkspaceClosing>(*this)) {}
Workspace::~Workspace() = default;

// Both pointers are kept without ownership and must outlive their use here. Either may be null:
// time then comes from the steady clock, and focus mode starts off.
void Workspace::useSettings(const Clock* clock, const Prefs* prefs) {
    clock_ = clock;
    prefs_ = prefs;
    setFocusMode(startsInFocus());
}

bool Workspace::startsInFocus() const { return prefs_ && CardPreferences::startsInFocus(*prefs_); }

Clock::Instant Workspace::now() const {
    if (clock_) return clock_->now();
    return std::chrono::duration_cast<Clock::Instant>(std::chrono::steady_clock::now().time_since_epoch());
}

void Workspace::setCards(CardList cards) {
    if (cards == cards_) return;
    cards_ = std::move(cards);
    // The carets are wired before the signal, so a slot that reacts to the new list finds each
    // card ready to report jumps.
    places_->wireCarets();
    Q_EMIT cardsChanged();
}

std::shared_ptr<WorkspaceCard> Workspace::card(const Uuid& id) const {
    for (const auto& card : cards_)
        if (card->id() == id) return card;
    return nullptr;
}

// Numbers start at 1, so a card's number is also the index just after it, which insert makes use
// of.
std::optional<int> Workspace::number(const Uuid& id) const {
    for (std::size_t i = 0; i < cards_.size(); ++i)
        if (cards_[i]->id() == id) return static_cast<int>(i) + 1;
    return std::nullopt;
}

// Puts a card behind the one it was opened from, or at the end when there is none or it is no
// longer open. With A, B and C from A, then D, a new card after A starts at index 1, passes B and
// C, and lands at 3, before D.
void Workspace::insert(std::shared_ptr<WorkspaceCard> card, const std::optional<Uuid>& after) {
    const Uuid id = card->id();
    std::size_t at = cards_.size();
    if (after) {
        if (const auto k = number(*after)) {
            at = static_cast<std::size_t>(*k);
            // Past the cards opened from the same card that directly follow it.
            while (at < cards_.size() && cards_[at]->origin() && cards_[at]->origin()->card == *after) ++at;
        }
    }
    cards_.insert(cards_.begin() + static_cast<std::ptrdiff_t>(at), std::move(card));
    places_->wireCarets();
    Q_EMIT cardsChanged();
    setFocusedId(id);
}

// The split card can take the focus without becoming main, which keeps the two columns on
// different cards. A null id clears the focused and active ids but leaves the main id alone.
void Workspace::setFocusedId(const std::optional<Uuid>& id) {
    const std::optional<Uuid> old = focusedId_;
    setIfChanged<OpenCards>(this, focusedId_, id, &OpenCards::focusedIdChanged);
    if (id && id != splitId_) setMainId(id);
    if (id != old) places_->recordMove(old, id);
    setActiveId(id);
}

void Workspace::setActiveId(const std::optional<Uuid>& id) {
    // The callback runs only on a real change, so repeated calls with the same id are cheap and
    // silent.
    if (!setIfChanged<OpenCards>(this, activeId_, id, &OpenCards::activeIdChanged)) return;
    if (activeChanged_) activeChanged_(id);
}

void Workspace::setMainId(const std::optional<Uuid>& id) {
    setIfChanged<DeckWorkspace>(this, mainId_, id, &DeckWorkspace::mainIdChanged);
}

std::shared_ptr<WorkspaceCard> Workspace::focusedCard() const {
    if (focusedId_)
        if (auto found = card(*focusedId_)) return found;
    return cards_.empty() ? nullptr : cards_.back();
}

std::shared_ptr<WorkspaceCard> Workspace::activeCard() const {
    // Focus mode without a split takes the focused card as active, whatever the active id says.
    if (focusMode_ && !splitId_) return focusedCard();
    return activeId_ ? card(*activeId_) : nullptr;
}

std::shared_ptr<WorkspaceCard> Workspace::commandCard() const {
    if (auto active = activeCard()) return active;
    return focusedCard();
}

// Focusing the split card swaps the columns. With A main and B split, focusing B first makes A the
// split card; only then does setFocusedId accept B as main, so the order matters.
void Workspace::focus(const Uuid& id) {
    if (!isOpen(id)) return;
    if (splitId_ == id) {
        const auto main = mainCard();
        setSplitId(main ? std::optional(main->id()) : std::nullopt);
    }
    setFocusedId(id);
}

// Unlike focus, this leaves the split card in its column.
void Workspace::setActive(const Uuid& id) {
    if (!isOpen(id)) return;
    setFocusedId(id);
    setActiveId(id);
}

void Workspace::activateInPlace(const Uuid& id) {
    // The mark is set before the focus moves, so code that runs on the change can already consume
    // it. A card that has the focus already gets no new mark.
    if (focusedId_ != id) inPlace_ = InPlace{id, now()};
    setActive(id);
}

bool Workspace::consumeInPlace(const std::optional<Uuid>& id) {
    const std::optional<InPlace> mark = inPlace_;
    // Cleared whether or not it matches, so one mark answers one question at most.
    inPlace_.reset();
    if (!mark || !id || mark->id != *id) return false;
    return now() - mark->at < kInPlaceWindow;
}

void Workspace::step(int by) {
    if (cards_.empty()) return;
    const auto focused = focusedCard();
    const auto count = static_cast<int>(cards_.size());
    int current = 0;
    if (focused)
        if (const auto n = number(focused->id())) current = *n - 1;
    // In C++ the remainder keeps the sign, hence the second step: with 4 cards, going back from
    // index 0 gives -1, then 3.
    const int target = ((current + by) % count + count) % count;
    focus(cards_[static_cast<std::size_t>(target)]->id());
}

// The focused card comes first, then the history, then the remaining cards from the last to the
// first. Repeated ids are dropped, and so are history entries whose card is closed.
Workspace::CardList Workspace::recentCards() const {
    std::vector<Uuid> ids;
    if (focusedId_) ids.push_back(*focusedId_);
    const auto recent = places_->history().recentCards();
    ids.insert(ids.end(), recent.begin(), recent.end());
    std::set<Uuid> seen;
    CardList out;
    for (const Uuid& id : ids) {
        if (!seen.insert(id).second) continue;
        if (auto found = card(id)) out.push_back(std::move(found));
    }
    for (auto it = cards_.rbegin(); it != cards_.rend(); ++it)
        if (!seen.contains((*it)->id())) out.push_back(*it);
    return out;
}

void Workspace::setFocusMode(bool on) { setIfChanged<OpenCards>(this, focusMode_, on, &OpenCards::focusModeChanged); }

void Workspace::setSplitId(const std::optional<Uuid>& id) {
    setIfChanged<OpenCards>(this, splitId_, id, &OpenCards::splitIdChanged);
}

std::shared_ptr<WorkspaceCard> Workspace::splitCard() const { return splitId_ ? card(*splitId_) : nullptr; }

// The main id can be stale or equal to the split id; then the last card outside the split takes
// its place. Null means no such card is open.
std::shared_ptr<WorkspaceCard> Workspace::mainCard() const {
    if (mainId_ && mainId_ != splitId_)
        if (auto found = card(*mainId_)) return found;
    for (auto it = cards_.rbegin(); it != cards_.rend(); ++it)
        if ((*it)->id() != splitId_) return *it;
    return nullptr;
}

// The main column takes the given neighbour, else the current main card, else the card before this
// one, or the second card when this one is first. For position 3 that last choice is index 1.
void Workspace::split(const Uuid& id, const std::optional<Uuid>& beside) {
    if (cards_.size() < 2) return;
    const auto position = number(id);
    if (!position) return;
    std::optional<Uuid> main;
    if (beside && *beside != id && isOpen(*beside)) main = beside;
    else if (mainId_ && *mainId_ != id && isOpen(*mainId_)) main = mainId_;
    else main = cards_[*position == 1 ? 1 : static_cast<std::size_t>(*position - 2)]->id();
    // The split id is set first, so that setFocusedId does not make this card main as well.
    setSplitId(id);
    setMainId(main);
    setFocusedId(id);
}

void Workspace::toggleSplit() {
    const auto active = activeCard();
    if (!active) return;
    const Uuid id = active->id();
    if (splitId_ == id) {
        // Cleared before focusing, so the former split card becomes the main card.
        setSplitId(std::nullopt);
        setFocusedId(id);
        return;
    }
    split(id);
}

void Workspace::setNote(const QString& note) { setIfChanged<OpenCards>(this, note_, note, &OpenCards::noteChanged); }

void Workspace::setAsksForConnection(bool on) {
    setIfChanged<DeckWorkspace>(this, asksForConnection_, on, &DeckWorkspace::asksForConnectionChanged);
}

void Workspace::close(const Uuid& id) {
    const auto position = number(id);
    if (!position) return;
    const std::size_t k = static_cast<std::size_t>(*position - 1);
    // This reference keeps the card alive after it leaves the list.
    const std::shared_ptr<WorkspaceCard> leaving = cards_[k];

    // Remembered before teardown, while the model can still give its title and state. The index
    // counts from 0, as reinsert's does.
    closing_->remember(ClosedCard{leaving->card(), leaving->model().title(), static_cast<int>(k)});

    leaving->model().teardown();
    cards_.erase(cards_.begin() + static_cast<std::ptrdiff_t>(k));
    places_->wireCarets();
    Q_EMIT cardsChanged();

    const bool wasSplit = splitId_ == id;
    // A split cannot stand with one card left.
    if (wasSplit || cards_.size() <= 1) setSplitId(std::nullopt);
    if (focusedId_ == id) {
        std::optional<Uuid> next;
        const auto main = [this] {
            const auto m = mainCard();
            return m ? std::optional(m->id()) : std::nullopt;
        };
        if (wasSplit) {
            next = main();
        } else if (!cards_.empty()) {
            // Focus goes to the card that moved into the gap, or to the new last one: closing B of
            // A, B, C picks C, and closing C picks B. If that card is in the split column, the
            // main card is taken instead.
            const Uuid candidate = cards_[std::min(k, cards_.size() - 1)]->id();
            next = candidate == splitId_ ? main() : std::optional(candidate);
        }
        setFocusedId(next);
    }
    if (cards_.empty()) setFocusMode(startsInFocus());
}

void Workspace::closeCards(const std::vector<Uuid>& ids) { closing_->closeCards(ids); }

void Workspace::reinsert(std::shared_ptr<WorkspaceCard> card, int index) {
    const Uuid id = card->id();
    if (isOpen(id)) {
        setFocusedId(id);
        return;
    }
    // The list may be shorter than when the index was noted: index 5 with two cards open becomes
    // 2, the end.
    const auto at = static_cast<std::ptrdiff_t>(std::clamp<int>(index, 0, static_cast<int>(cards_.size())));
    cards_.insert(cards_.begin() + at, std::move(card));
    places_->wireCarets();
    Q_EMIT cardsChanged();
    setFocusedId(id);
}

}  // namespace tolvan::ui
