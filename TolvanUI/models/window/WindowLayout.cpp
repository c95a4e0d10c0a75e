#include "TolvanUI/models/window/WindowLayout.h"

#include <algorithm>

namespace tolvan::ui {

bool WindowLayoutPlan::shows(FloatingPanel panel) const {
    return std::find(panels.begin(), panels.end(), panel) != panels.end();
}

WindowLayoutPlan WindowLayout::plan(const WindowLayoutInput& input) {
    WindowLayoutPlan plan;
    // An open palette hides the other two without closing them, so they
    // show again when it closes; the switcher draws over find in files.
    if (!input.paletteOpen) {
        if (input.findOpen) plan.panels.push_back(FloatingPanel::Find);
        if (input.switcherOpen) plan.panels.push_back(FloatingPanel::Switcher);
    } else {
        plan.panels.push_back(FloatingPanel::Palette);
    }
    plan.fullScreenStrip = input.fullScreen;
    plan.stripHeight = input.stripHeight;
    plan.columnTopInset = input.fullScreen ? input.stripHeight : 0;
    plan.conflictBar = input.syncConflict || input.workspaceReadError;
    plan.banners = input.errorBanner || input.infoBanner;
    return plan;
}

}  // namespace tolvan::ui
