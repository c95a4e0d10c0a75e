/*
 * Turns stored workspace values into the ones an open workspace starts with, and merges cards that
 * could not be opened into the list to be written. The layout yields the focus mode and a split
 * card, and lastFocus takes such a split id to choose a different card for the focus. The
 * functions share no state and leave their inputs unchanged.
 */
#include "TolvanUI/models/workspace/WorkspaceRules.h"

#include <algorithm>
#include <map>
#include <set>

#include "TolvanCore/text/UnicodeText.h"
#include "TolvanCore/workspace/Investigation.h"
#include "TolvanCore/workspace/RecentItem.h"

namespace tolvan::ui::WorkspaceRules {

std::vector<Card> distinctCards(const std::vector<Card>& cards) {
    std::set<Uuid> seen;
    std::vector<Card> out;
    for (const Card& card : cards)
        if (seen.insert(card.id).second) out.push_back(card);
    return out;
}

std::optional<std::string> savedNote(std::string_view note) {
    // The trimmed view points into the caller's text, hence the owned copy below.
    const std::string_view trimmed = trimWhitespaceAndLineEnds(note);
    if (trimmed.empty()) return std::nullopt;
    return std::string(trimmed);
}

bool focusModeFor(const std::optional<WorkspaceLayout>& layout, bool startsInFocus) {
    if (!layout) return startsInFocus;
    return layout->mode == WorkspaceLayout::Mode::Focus;
}

std::optional<Uuid> splitFor(const std::optional<WorkspaceLayout>& layout, const std::vector<Uuid>& ids) {
    // A split needs a second card to stand beside, so a lone card is never split.
    if (!layout || !layout->split || ids.size() < 2) return std::nullopt;
    if (std::find(ids.begin(), ids.end(), *layout->split) == ids.end()) return std::nullopt;
    return layout->split;
}

// Searches from the end: for A, B, C with C split the answer is B. When the split card is the only
// one, or the list is empty, there is none.
std::optional<Uuid> lastFocus(const std::vector<Uuid>& ids, const std::optional<Uuid>& split) {
    for (auto it = ids.rbegin(); it != ids.rend(); ++it)
        if (!split || *it != *split) return *it;
    return std::nullopt;
}

std::vector<Card> withCarried(const std::vector<Card>& cards, const std::vector<CarriedCard>& carried) {
    if (carried.empty()) return cards;
    // Carried cards that follow one another keep their order: each is placed
    // after its predecessor, which may itself be a carried card.
    std::multimap<std::optional<Uuid>, const Card*> byPredecessor;
    // The map points into `carried`, which outlives it. Entries with the same predecessor keep
    // their insertion order, and those without one share the empty key.
    for (const CarriedCard& c : carried) byPredecessor.emplace(c.after, &c.card);
    std::set<Uuid> placed;
    std::vector<Card> out;
    // Depth first: with cards A, B and carried X after A and Y after X, the result is A, X, Y, B.
    // The lambda receives itself as `self` in order to recurse.
    const auto placeAfter = [&](auto&& self, const std::optional<Uuid>& anchor) -> void {
        const auto [first, last] = byPredecessor.equal_range(anchor);
        for (auto it = first; it != last; ++it) {
            // Places each carried id once, which also ends the recursion if two carried cards name
            // each other as predecessor.
            if (!placed.insert(it->second->id).second) continue;
            out.push_back(*it->second);
            self(self, it->second->id);
        }
    };
    placeAfter(placeAfter, std::nullopt);
    for (const Card& card : cards) {
        out.push_back(card);
        placeAfter(placeAfter, card.id);
    }
    // What no anchor reached, such as a card whose predecessor was closed, is appended in the
    // order of `carried`.
    for (const CarriedCard& c : carried)
        if (placed.insert(c.card.id).second) out.push_back(c.card);
    return out;
}

// Depends on the workspace id alone, so opening the same workspace again gives the same entry id.
std::string workspaceRecentId(const Uuid& id) { return "workspace:" + id.text(); }

RecentItem workspaceRecentItem(const Investigation& stored, Timestamp now) {
    RecentItem item;
    item.id = workspaceRecentId(stored.id);
    item.kind = RecentItem::Kind::Workspace;
    item.title = stored.title;
    item.subtitle = std::to_string(stored.cards.size()) + " cards";
    item.payload = {{"workspace", stored.id.text()}};
    item.openedAt = now;
    return item;
}

std::string carriedBanner(std::size_t count) {
    if (count == 1) return "1 card could not be opened here and is kept as it is.";
    return std::to_string(count) + " cards could not be opened here and are kept as they are.";
}

}  // namespace tolvan::ui::WorkspaceRules
