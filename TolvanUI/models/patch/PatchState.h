#pragma once
// How the user shaped one file's patch: hunks shown as a header only, the
// context lines revealed at the top (down) and the bottom (up) of each gap,
// and the hunk commands on offer. Takes part in the document cache key, so
// equal states build equal documents. Plain value; any thread.

#include <cstddef>
#include <functional>
#include <map>
#include <set>
#include <vector>

#include "TolvanCore/gitactions/GitStageCommand.h"

namespace tolvan::ui {

struct PatchState {
    std::set<int> collapsed;
    std::map<int, int> down;  // gap -> lines revealed under the hunk above it
    std::map<int, int> up;    // gap -> lines revealed over the hunk below it
    std::vector<GitStageCommand> hunkActions;
    // Per hunk, what that hunk offers when it is less than `hunkActions`
    // (in a partly staged file a staged hunk has nothing left to stage);
    // a hunk not named offers all of them.
    std::map<int, std::vector<GitStageCommand>> hunkOffers;

    bool operator==(const PatchState&) const = default;
};

}  // namespace tolvan::ui

template <>
struct std::hash<tolvan::ui::PatchState> {
    std::size_t operator()(const tolvan::ui::PatchState& state) const noexcept;
};
