#pragma once
// The closures a log card receives from its window model: each holds the
// model weakly and answers the card's safe default once it is gone. Kept
// beside the window model, so the log card sees only LogCardWindow.
// GUI thread only.

#include "TolvanUI/models/log/LogCardWindow.h"

namespace tolvan::ui {

class AppModel;

namespace LogCardWiring {
LogCardWindow of(AppModel& app);
}  // namespace LogCardWiring

}  // namespace tolvan::ui
