// Back and forward through the places visited, and the carets' jumps.
#include "TolvanUI/models/workspace/WorkspacePlaces.h"

#include <set>

#include <QPointer>

#include "TolvanUI/models/cards/CardModel.h"
#include "TolvanUI/models/cards/WorkspaceCard.h"
#include "TolvanUI/models/runtime/SetIfChanged.h"
#include "TolvanUI/models/workspace/CaretCard.h"
#include "TolvanUI/models/workspace/Workspace.h"

namespace tolvan::ui {
namespace {

// Answers null both for a missing card and for a model without a caret, so a lookup result can be
// passed in unchecked.
CaretCard* placesCaretCard(const std::shared_ptr<WorkspaceCard>& card) {
    return card ? dynamic_cast<CaretCard*>(&card->model()) : nullptr;
}

}  // namespace

WorkspacePlaces::WorkspacePlaces(Workspace& workspace) : workspace_(workspace) {}

WorkspacePlaces::~WorkspacePlaces() = default;

// A card without a caret still yields a place, with offset and line unset; go() then only focuses
// it.
std::optional<Place> WorkspacePlaces::place(const Uuid& id) const {
    const auto open = workspace_.card(id);
    if (!open) return std::nullopt;
    Place out{id, std::nullopt, std::nullopt};
    if (CaretCard* caretCard = placesCaretCard(open)) {
        out.offset = caretCard->caret().offset();
        out.line = caretCard->caret().line();
    }
    return out;
}

EditorCaret* WorkspacePlaces::caret(const Uuid& id) const {
    CaretCard* caretCard = placesCaretCard(workspace_.card(id));
    return caretCard ? &caretCard->caret() : nullptr;
}

void WorkspacePlaces::pushPlace(const Place& place) {
    places_.push(place);
    Q_EMIT placesChanged();
}

// The origin is pushed before the destination, so the newest entry is where the user is now. A
// card that is no longer open has no place and is skipped.
void WorkspacePlaces::recordMove(const std::optional<Uuid>& from, const std::optional<Uuid>& to) {
    if (walking_) return;
    if (from)
        if (const auto p = place(*from)) pushPlace(*p);
    if (to)
        if (const auto p = place(*to)) pushPlace(*p);
}

// Both spots come from the caller, since by now the caret may no longer stand at the first one.
void WorkspacePlaces::noteJump(const Uuid& id, EditorCaret::Spot from, EditorCaret::Spot to) {
    if (walking_ || !workspace_.isOpen(id)) return;
    pushPlace(Place{id, from.offset, from.line});
    pushPlace(Place{id, to.offset, to.line});
}

void WorkspacePlaces::wireCarets() {
    QPointer<WorkspacePlaces> self(this);
    for (const auto& open : workspace_.cards()) {
        CaretCard* caretCard = placesCaretCard(open);
        if (!caretCard) continue;
        const Uuid id = open->id();
        // The callback holds the id by value and a guarded pointer, so a caret that outlives this
        // object calls into nothing.
        caretCard->caret().setOnJump([self, id](EditorCaret::Spot from, EditorCaret::Spot to) {
            if (self) self->noteJump(id, from, to);
        });
    }
}

void WorkspacePlaces::prunePlaces() {
    std::set<Uuid> open;
    for (const auto& c : workspace_.cards()) open.insert(c->id());
    // The copy is compared afterwards, so pruning that removes nothing stays silent.
    const PlaceHistory before = places_;
    places_.keep(open);
    if (!(places_ == before)) Q_EMIT placesChanged();
}

void WorkspacePlaces::setWalking(bool on) { setIfChanged(this, walking_, on, &WorkspacePlaces::walkingChanged); }

// Closed cards are pruned first, so a step is not spent on a place that can no longer be shown.
// The current place goes along with the request, and is none when nothing is focused.
void WorkspacePlaces::walkPlaces(bool back) {
    prunePlaces();
    const std::optional<Uuid>& focused = workspace_.focusedId();
    const std::optional<Place> current = focused ? place(*focused) : std::nullopt;
    const std::optional<Place> target = back ? places_.back(current) : places_.forward(current);
    // Announced even when there is no target, and before the focus moves.
    Q_EMIT placesChanged();
    go(target);
}

void WorkspacePlaces::goBack() { walkPlaces(true); }
void WorkspacePlaces::goForward() { walkPlaces(false); }

void WorkspacePlaces::go(const std::optional<Place>& target) {
    if (!target || !workspace_.isOpen(target->card)) return;
    // Focusing a card makes the workspace record a move. The flag makes recordMove ignore it;
    // otherwise going back would itself add places to the history.
    setWalking(true);
    workspace_.focus(target->card);
    setWalking(false);
    if (!target->offset) return;
    // The card is looked up again after the focus change rather than held across it.
    if (CaretCard* caretCard = placesCaretCard(workspace_.card(target->card)))
        caretCard->caret().reveal(*target->offset, caretCard->caretText());
}

}  // namespace tolvan::ui
