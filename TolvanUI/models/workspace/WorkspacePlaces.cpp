// Back and forward through the places visited, and the carets' jumps.
#include "TolvanUI/models/workspace/Workspace.h"

#include <set>

#include <QPointer>

#include "TolvanUI/models/cards/CardModel.h"
#include "TolvanUI/models/runtime/SetIfChanged.h"
#include "TolvanUI/models/workspace/CaretCard.h"
#include "TolvanUI/models/workspace/WorkspaceCard.h"

namespace tolvan::ui {
namespace {

CaretCard* placesCaretCard(const std::shared_ptr<WorkspaceCard>& card) {
    return card ? dynamic_cast<CaretCard*>(&card->model()) : nullptr;
}

}  // namespace

std::optional<Place> Workspace::place(const Uuid& id) const {
    const auto open = card(id);
    if (!open) return std::nullopt;
    Place out{id, std::nullopt, std::nullopt};
    if (CaretCard* caretCard = placesCaretCard(open)) {
        out.offset = caretCard->caret().offset();
        out.line = caretCard->caret().line();
    }
    return out;
}

EditorCaret* Workspace::caret(const Uuid& id) const {
    CaretCard* caretCard = placesCaretCard(card(id));
    return caretCard ? &caretCard->caret() : nullptr;
}

void Workspace::pushPlace(const Place& place) {
    places_.push(place);
    Q_EMIT placesChanged();
}

void Workspace::recordMove(const std::optional<Uuid>& from, const std::optional<Uuid>& to) {
    if (walking_) return;
    if (from)
        if (const auto p = place(*from)) pushPlace(*p);
    if (to)
        if (const auto p = place(*to)) pushPlace(*p);
}

void Workspace::noteJump(const Uuid& id, EditorCaret::Spot from, EditorCaret::Spot to) {
    if (walking_ || !isOpen(id)) return;
    pushPlace(Place{id, from.offset, from.line});
    pushPlace(Place{id, to.offset, to.line});
}

void Workspace::wireCarets() {
    QPointer<Workspace> self(this);
    for (const auto& open : cards_) {
        CaretCard* caretCard = placesCaretCard(open);
        if (!caretCard) continue;
        const Uuid id = open->id();
        caretCard->caret().setOnJump([self, id](EditorCaret::Spot from, EditorCaret::Spot to) {
            if (self) self->noteJump(id, from, to);
        });
    }
}

void Workspace::prunePlaces() {
    std::set<Uuid> open;
    for (const auto& c : cards_) open.insert(c->id());
    const PlaceHistory before = places_;
    places_.keep(open);
    if (!(places_ == before)) Q_EMIT placesChanged();
}

void Workspace::setWalking(bool on) { setIfChanged(this, walking_, on, &Workspace::walkingChanged); }

void Workspace::walkPlaces(bool back) {
    prunePlaces();
    const std::optional<Place> current = focusedId_ ? place(*focusedId_) : std::nullopt;
    const std::optional<Place> target = back ? places_.back(current) : places_.forward(current);
    Q_EMIT placesChanged();
    go(target);
}

void Workspace::goBack() { walkPlaces(true); }
void Workspace::goForward() { walkPlaces(false); }

void Workspace::go(const std::optional<Place>& target) {
    if (!target || !isOpen(target->card)) return;
    setWalking(true);
    focus(target->card);
    setWalking(false);
    if (!target->offset) return;
    if (CaretCard* caretCard = placesCaretCard(card(target->card)))
        caretCard->caret().reveal(*target->offset, caretCard->caretText());
}

}  // namespace tolvan::ui
