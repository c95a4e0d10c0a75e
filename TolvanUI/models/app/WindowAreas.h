#pragma once
// The window's wiring of its views: each bundle a folder of views works
// through (models/scope) made from the window model, the one place that
// knows the whole model. Views include the bundles, never this. GUI thread
// only.

#include "TolvanUI/models/palette/PaletteCatalogue.h"
#include "TolvanUI/models/scope/ConnectionAreas.h"
#include "TolvanUI/models/scope/GitAreas.h"
#include "TolvanUI/models/scope/RepoAreas.h"
#include "TolvanUI/models/scope/SettingsAreas.h"
#include "TolvanUI/models/scope/ShellAreas.h"
#include "TolvanUI/models/scope/SidebarAreas.h"
#include "TolvanUI/models/scope/WorkspaceAreas.h"
#include "TolvanUI/models/sidebar/SidebarFrame.h"
#include "TolvanUI/models/workspace/CardChips.h"

namespace tolvan::ui {

class AppModel;

struct WindowAreas {
    static GitAreas git(AppModel& model);
    static ShellAreas shell(AppModel& model);
    static SidebarAreas sidebar(AppModel& model);
    static RepoAreas repos(AppModel& model);
    static ConnectionAreas connections(AppModel& model);
    static WorkspaceAreas workspace(AppModel& model);
    static SettingsAreas settings(AppModel& model);
    static PaletteCatalogue::Areas palette(AppModel& model);
    static SidebarFrame::Areas sidebarFrame(AppModel& model);
    // Its project's lists and the worktrees it has loaded (a worktree not
    // loaded yet shows as its repository). The lookups read the model when
    // called, so they must not outlive it.
    static CardChipLookups cardChips(const AppModel& model);
};

}  // namespace tolvan::ui
