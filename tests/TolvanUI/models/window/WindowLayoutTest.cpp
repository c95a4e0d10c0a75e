/*
 * Checks what a window shows over and around its content. `WindowLayout::plan` turns a plain input
 * of flags and a strip height into a plan, and the tables test it without any window.
 * `WindowPanels` holds the open flags, the palette's seed and scope and the strip height, and
 * announces changes by signal. The last test joins the two by building the input from the panels'
 * state.
 */
#include "TolvanUI/models/window/WindowLayout.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

namespace tolvan::ui {
namespace {

using Panels = std::vector<FloatingPanel>;

TEST(WindowLayout, PaletteHidesTheOtherPanelsWithoutClosingThem) {
    const struct {
        const char* name;
        bool palette, find, switcher;
        // Find and the switcher may show together, find first. An open palette leaves only itself
        // in the plan, while the other flags in the input stay true.
        Panels shown;
    } cases[] = {
        {"nothing open", false, false, false, {}},
        {"palette over find", true, true, false, {FloatingPanel::Palette}},
        {"palette over everything", true, true, true, {FloatingPanel::Palette}},
        {"find alone", false, true, false, {FloatingPanel::Find}},
        {"switcher over find", false, true, true, {FloatingPanel::Find, FloatingPanel::Switcher}},
        {"switcher alone", false, false, true, {FloatingPanel::Switcher}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WindowLayoutInput input;
        input.paletteOpen = c.palette;
        input.findOpen = c.find;
        input.switcherOpen = c.switcher;
        EXPECT_EQ(WindowLayout::plan(input).panels, c.shown);
    }
}

TEST(WindowLayout, FullScreenStripAndBarsFollowTheWindowState) {
    const struct {
        const char* name;
        // Each row names only the fields that differ from a plain window and leaves the rest at
        // their defaults. A sync conflict and an unreadable workspace lead to the same bar, as
        // error and info lead to the same banner flag.
        WindowLayoutInput input;
        bool strip;
        int inset;
        bool conflictBar;
        bool banners;
    } cases[] = {
        {"plain window", {}, false, 0, false, false},
        {"full screen, measured height", {.fullScreen = true, .stripHeight = 38}, true, 38, false, false},
        {"conflict", {.syncConflict = true}, false, 0, true, false},
        {"unreadable", {.workspaceReadError = true}, false, 0, true, false},
        {"error banner over an open palette", {.paletteOpen = true, .errorBanner = true}, false, 0, false, true},
        {"info banner", {.infoBanner = true}, false, 0, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const WindowLayoutPlan plan = WindowLayout::plan(c.input);
        EXPECT_EQ(plan.fullScreenStrip, c.strip);
        EXPECT_EQ(plan.columnTopInset, c.inset);
        EXPECT_EQ(plan.conflictBar, c.conflictBar);
        EXPECT_EQ(plan.banners, c.banners);
    }
}

TEST(WindowPanels, ClosingOnePanelLeavesTheOthers) {
    WindowPanels panels;
    panels.setPaletteOpen(true);
    panels.setFindOpen(true);
    panels.setSwitcherOpen(true);
    // The palette was hiding the other two in the plan; closing it must not clear their flags, or
    // they would not come back.
    panels.closePanel(FloatingPanel::Palette);
    EXPECT_FALSE(panels.paletteOpen());
    EXPECT_TRUE(panels.findOpen());
    EXPECT_TRUE(panels.switcherOpen());
    panels.closePanel(FloatingPanel::Find);
    EXPECT_FALSE(panels.findOpen());
    EXPECT_TRUE(panels.switcherOpen());
}

TEST(WindowPanels, OpeningThePaletteSeedsItAndDropsItsScope) {
    WindowPanels panels;
    panels.setPaletteScope(QStringLiteral("tables"));
    // Created after the scope is set, so that only signals from `openPalette` are counted. At
    // least one is required, and the exact number is left open.
    QSignalSpy changed(&panels, &WindowPanels::panelsChanged);
    panels.openPalette(QStringLiteral("@"));
    EXPECT_TRUE(panels.paletteOpen());
    EXPECT_EQ(panels.paletteSeed(), "@");
    // A scope left from earlier would narrow the new search, so opening with a seed has to clear
    // it.
    EXPECT_FALSE(panels.paletteScope().has_value());
    EXPECT_GE(changed.count(), 1);
}

TEST(WindowPanels, StripKeepsItsLastMeasuredHeight) {
    WindowPanels panels;
    EXPECT_EQ(panels.stripHeight(), 32);
    panels.setStripHeight(0);  // a window not measured keeps the height it had
    EXPECT_EQ(panels.stripHeight(), 32);
    panels.setStripHeight(38);
    // The inset is expected only in full screen, so the flag is needed for the measured 38 to
    // reach the plan.
    panels.setFullScreen(true);
    EXPECT_EQ(
        WindowLayout::plan({.fullScreen = panels.fullScreen(), .stripHeight = panels.stripHeight()}).columnTopInset,
        38);
}

}  // namespace
}  // namespace tolvan::ui
