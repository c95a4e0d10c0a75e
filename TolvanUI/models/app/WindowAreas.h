#pragma once
// The areas of a window model that its sidebar frame and its palette work
// through, gathered from the window model in one place for the views that
// build those parts and for their tests. GUI thread only.

#include "TolvanUI/models/palette/PaletteCatalogue.h"
#include "TolvanUI/models/sidebar/SidebarFrame.h"

namespace tolvan::ui {

class AppModel;

struct WindowAreas {
    static PaletteCatalogue::Areas palette(AppModel& model);
    static SidebarFrame::Areas sidebarFrame(AppModel& model);
};

}  // namespace tolvan::ui
