#pragma once
// The closures a log card receives from its window's Git areas: each holds
// the Git state weakly and answers the card's safe default once it is gone.
// Kept beside the window model, so the log card sees only LogCardWindow.
// GUI thread only.

#include "TolvanUI/models/log/LogCardWindow.h"

namespace tolvan::ui {

struct GitAreas;

namespace LogCardWiring {
LogCardWindow of(const GitAreas& areas);
}  // namespace LogCardWiring

}  // namespace tolvan::ui
