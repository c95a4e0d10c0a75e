#pragma once
// How long ago (or how far ahead) a moment is, in the words the cards, the
// history and the sidebar show it in: "now", "5 minutes ago", "yesterday",
// "last week", "3 months ago", "in 2 hours". Pure functions.

#include <QString>

#include "TolvanUI/models/runtime/Clock.h"

namespace tolvan::ui {

struct RelativeTime {
    // Whole units, rounded down; under a minute either way is "now".
    static QString phrase(Clock::WallTime then, Clock::WallTime now);
};

}  // namespace tolvan::ui
