#pragma once
// Where the pieces of a project window go and which of them show: the
// floating panels over their dimming layers, the full-screen strip and the
// room the columns leave for it, the conflict bar above the workspace and
// the banners over everything. Pure; any thread.

#include <vector>

#include "TolvanUI/models/window/WindowPanels.h"

namespace tolvan::ui {

struct WindowLayoutInput {
    bool paletteOpen = false;
    bool findOpen = false;
    bool switcherOpen = false;
    bool fullScreen = false;
    int stripHeight = WindowPanels::kDefaultStripHeight;
    bool syncConflict = false;
    bool workspaceReadError = false;
    bool errorBanner = false;
    bool infoBanner = false;
};

struct WindowLayoutPlan {
    static constexpr int kPanelTop = 70;         // a panel's distance from the window's top edge
    static constexpr double kDimOpacity = 0.12;  // black dimming under each panel
    static constexpr int kBannerBottom = 16;
    static constexpr int kBannerMaxWidth = 680;

    // Shown panels from the bottom of the stack up; each lies over its own
    // dimming layer, and a click there closes that panel.
    std::vector<FloatingPanel> panels;
    bool fullScreenStrip = false;
    int stripHeight = WindowPanels::kDefaultStripHeight;
    // Both columns start this far below the top.
    int columnTopInset = 0;
    bool conflictBar = false;
    bool banners = false;

    bool shows(FloatingPanel panel) const;
    bool operator==(const WindowLayoutPlan&) const = default;
};

class WindowLayout {
public:
    static WindowLayoutPlan plan(const WindowLayoutInput& input);
};

}  // namespace tolvan::ui
