#pragma once
// Where an open card was opened from: the card and the place in it. The
// openers take it to place a new card after its origin's card, and an open
// card keeps it. GUI thread only.

#include <string>

#include "TolvanCore/json/Uuid.h"

namespace tolvan::ui {

struct CardOrigin {
    Uuid card;
    std::string label;
    bool operator==(const CardOrigin&) const = default;
};

}  // namespace tolvan::ui
