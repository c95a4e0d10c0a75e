#pragma once
// The areas of a window model that its sidebar frame, its palette and its
// cards' header chips work through, gathered from the window model in one
// place for the views that build those parts and for their tests. GUI
// thread only.

#include "TolvanUI/models/palette/PaletteCatalogue.h"
#include "TolvanUI/models/sidebar/SidebarFrame.h"
#include "TolvanUI/models/window/CardChips.h"

namespace tolvan::ui {

class AppModel;

struct WindowAreas {
    static PaletteCatalogue::Areas palette(AppModel& model);
    static SidebarFrame::Areas sidebarFrame(AppModel& model);
    // Its project's lists and the worktrees it has loaded (a worktree not
    // loaded yet shows as its repository). The lookups read the model when
    // called, so they must not outlive it.
    static CardChipLookups cardChips(const AppModel& model);
};

}  // namespace tolvan::ui
