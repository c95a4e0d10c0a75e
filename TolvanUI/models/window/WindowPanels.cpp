/*
 * Keeps the frame's state behind setters that compare before they notify. The panels' open flags
 * are independent, so opening one leaves the others open, and WindowLayout::plan decides which of
 * them show.
 */
#include "TolvanUI/models/window/WindowPanels.h"

#include "TolvanUI/models/runtime/SetIfChanged.h"

namespace tolvan::ui {

void WindowPanels::setPaletteOpen(bool open) {
    setIfChanged<FramePanels>(this, paletteOpen_, open, &FramePanels::panelsChanged);
}

void WindowPanels::setFindOpen(bool open) {
    setIfChanged<FramePanels>(this, findOpen_, open, &FramePanels::panelsChanged);
}

void WindowPanels::setSwitcherOpen(bool open) {
    setIfChanged<FramePanels>(this, switcherOpen_, open, &FramePanels::panelsChanged);
}

void WindowPanels::setPaletteScope(const std::optional<QString>& scope) {
    setIfChanged<FramePanels>(this, paletteScope_, scope, &FramePanels::panelsChanged);
}

// The seed is stored before the first signal, so a listener woken by either setter already reads
// the new one. On an open palette without a scope both setters stay silent, and the last emit
// alone announces the seed.
void WindowPanels::openPalette(const QString& seed) {
    // The seed is set even when equal, so a palette that edited its query
    // starts again from the seed.
    paletteSeed_ = seed;
    setPaletteScope(std::nullopt);
    setPaletteOpen(true);
    Q_EMIT panelsChanged();
}

void WindowPanels::closePanel(FloatingPanel panel) {
    switch (panel) {
        case FloatingPanel::Palette: setPaletteOpen(false); break;
        case FloatingPanel::Find: setFindOpen(false); break;
        case FloatingPanel::Switcher: setSwitcherOpen(false); break;
    }
}

void WindowPanels::setSidebarHidden(bool hidden) {
    setIfChanged<FramePanels>(this, sidebarHidden_, hidden, &FramePanels::sidebarHiddenChanged);
}

// A height of zero or less is dropped and the last good one stays.
void WindowPanels::setStripHeight(int height) {
    if (height <= 0) return;
    setIfChanged(this, stripHeight_, height, &WindowPanels::stripChanged);
}

void WindowPanels::setFullScreen(bool fullScreen) {
    setIfChanged(this, fullScreen_, fullScreen, &WindowPanels::stripChanged);
}

}  // namespace tolvan::ui
