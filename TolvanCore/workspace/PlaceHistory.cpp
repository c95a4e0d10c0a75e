/*
 * Keeps a list of visited places with `index_` marking the current one, and moves through it as a
 * browser does. back() and forward() first record where the user is through visit(), which either
 * refreshes the current entry or pushes a new one. Whatever alters the list must leave `index_` on
 * a valid entry, or at -1 when the list is empty.
 */
#include "TolvanCore/workspace/PlaceHistory.h"

#include <algorithm>
#include <unordered_set>

namespace tolvan {
namespace {

// A place without a caret offset says less than the one it would replace.
void mergeInto(Place& existing, const Place& incoming) {
    if (incoming.offset) existing = incoming;
}

}  // namespace

PlaceHistory::PlaceHistory(std::int64_t limit) : limit_(limit) {}

std::optional<Place> PlaceHistory::current() const {
    if (index_ < 0 || index_ >= count()) return std::nullopt;
    return places_[static_cast<std::size_t>(index_)];
}

std::vector<Uuid> PlaceHistory::recentCards() const {
    std::vector<Uuid> out;
    std::unordered_set<Uuid> seen;
    // Walks from the newest end, so each card is listed once, at its latest position.
    for (auto it = places_.rbegin(); it != places_.rend(); ++it)
        if (seen.insert(it->card).second) out.push_back(it->card);
    return out;
}

void PlaceHistory::push(const Place& place) {
    // A new place discards the forward entries: with five places and `index_` at 2, three remain
    // before the push.
    if (index_ < count() - 1) places_.resize(static_cast<std::size_t>(std::max<std::int64_t>(index_ + 1, 0)));
    if (!places_.empty() && places_.back().isSameSpot(place)) {
        mergeInto(places_.back(), place);
    } else {
        places_.push_back(place);
        const auto cap = static_cast<std::size_t>(std::max<std::int64_t>(limit_, 0));
        if (places_.size() > cap)
            places_.erase(places_.begin(), places_.begin() + static_cast<std::ptrdiff_t>(places_.size() - cap));
    }
    index_ = count() - 1;
}

void PlaceHistory::visit(const std::optional<Place>& place) {
    if (!place) return;
    // Any place on the current card updates the entry, however far the caret moved; push()
    // compares lines as well.
    if (index_ >= 0 && index_ < count() && places_[static_cast<std::size_t>(index_)].card == place->card) {
        mergeInto(places_[static_cast<std::size_t>(index_)], *place);
        return;
    }
    push(*place);
}

std::optional<Place> PlaceHistory::back(const std::optional<Place>& from) {
    visit(from);
    // Tested after visit(), which may have added an entry: with only A stored, going back from B
    // pushes B and returns A.
    if (index_ < 1) return std::nullopt;
    --index_;
    return places_[static_cast<std::size_t>(index_)];
}

std::optional<Place> PlaceHistory::forward(const std::optional<Place>& from) {
    visit(from);
    // If visit() pushed a new card, the forward entries are gone and there is nothing to return.
    if (index_ < 0 || index_ >= count() - 1) return std::nullopt;
    ++index_;
    return places_[static_cast<std::size_t>(index_)];
}

void PlaceHistory::keep(const std::set<Uuid>& cards) {
    std::vector<Place> kept;
    std::int64_t landed = -1;
    for (std::int64_t i = 0; i < count(); ++i) {
        const Place& place = places_[static_cast<std::size_t>(i)];
        if (!cards.contains(place.card)) continue;
        // Dropping a card can bring equal spots together: A, B, A without B becomes a single A.
        if (!kept.empty() && kept.back().isSameSpot(place)) mergeInto(kept.back(), place);
        else kept.push_back(place);
        // Tracks the last kept entry at or before the old current one. If none survives, the first
        // kept entry becomes current.
        if (index_ >= i) landed = static_cast<std::int64_t>(kept.size()) - 1;
    }
    places_ = std::move(kept);
    index_ = places_.empty() ? -1 : std::max<std::int64_t>(landed, 0);
}

}  // namespace tolvan
