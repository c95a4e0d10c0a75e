#pragma once
// The pure rules that turn a stored workspace into the open one and back:
// which stored cards count, where the split and the focus go, the trimmed
// note, the blank test and where cards that could not be opened here are
// written back. Pure; any thread.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "TolvanCore/json/Timestamp.h"
#include "TolvanCore/json/Uuid.h"
#include "TolvanCore/workspace/Card.h"
#include "TolvanCore/workspace/WorkspaceLayout.h"

namespace tolvan {
struct Investigation;
struct RecentItem;
}  // namespace tolvan

namespace tolvan::ui {

// A stored card this build could not turn into an open card. It is kept as
// read and written back after the card that preceded it when it was read
// (`after`), or first when nothing preceded it.
struct CarriedCard {
    Card card;
    std::optional<Uuid> after;
    bool operator==(const CarriedCard&) const = default;
};

namespace WorkspaceRules {

// The stored cards in order, the first card of each id kept.
std::vector<Card> distinctCards(const std::vector<Card>& cards);

// The note as saved: white space and line ends trimmed, none when empty.
std::optional<std::string> savedNote(std::string_view note);

// Focus mode from a stored layout, else from the user's default.
bool focusModeFor(const std::optional<WorkspaceLayout>& layout, bool startsInFocus);

// The stored split card when there are at least two cards and it is one of them.
std::optional<Uuid> splitFor(const std::optional<WorkspaceLayout>& layout, const std::vector<Uuid>& ids);

// The last card that is not the split card, or none.
std::optional<Uuid> lastFocus(const std::vector<Uuid>& ids, const std::optional<Uuid>& split);

// `cards` with each carried card put back after its predecessor; a carried
// card whose predecessor is gone goes last, so it is never lost.
std::vector<Card> withCarried(const std::vector<Card>& cards, const std::vector<CarriedCard>& carried);

// The recent-items entry of an opened workspace.
RecentItem workspaceRecentItem(const Investigation& stored, Timestamp now);
// The id of that entry: "workspace:" and the upper-case UUID text.
std::string workspaceRecentId(const Uuid& id);

// "1 card could not be opened here and is kept as it is." and the plural.
std::string carriedBanner(std::size_t count);

}  // namespace WorkspaceRules
}  // namespace tolvan::ui
