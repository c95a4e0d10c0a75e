/*
 * Captures the saved parts of a workspace snapshot and compares a later snapshot with them,
 * cheapest exit first when nothing was saved.
 */
#include "TolvanUI/models/workspace/SavedState.h"

#include <algorithm>

#include "TolvanCore/workspace/Investigation.h"

namespace tolvan::ui {
namespace {

std::vector<Card> withoutCarried(const std::vector<Card>& cards, const std::set<Uuid>& carried) {
    // With nothing carried, the cards are compared as they are.
    if (carried.empty()) return cards;
    std::vector<Card> out;
    out.reserve(cards.size());
    std::copy_if(cards.begin(), cards.end(), std::back_inserter(out),
                 [&](const Card& card) { return !carried.contains(card.id); });
    return out;
}

}  // namespace

SavedState SavedState::of(const Investigation& snapshot) {
    return SavedState{snapshot.cards, snapshot.layout, snapshot.note, snapshot.worktrees};
}

bool SavedState::changedBy(const Investigation& snapshot, const std::set<Uuid>& carried) const {
    if (!cards) return true;
    // Filtering keeps the order, so swapping two cards that are not carried counts as a change.
    if (withoutCarried(snapshot.cards, carried) != withoutCarried(*cards, carried)) return true;
    if (snapshot.layout != layout) return true;
    if (snapshot.note != note) return true;
    return snapshot.worktrees != worktrees;
}

}  // namespace tolvan::ui
