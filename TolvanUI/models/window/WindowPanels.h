#pragma once
// The state of one project window's frame that is not the box's: which
// floating panel is open (command palette, find in files, card switcher)
// and with what seed, whether the sidebar is collapsed, the title strip's
// height and full-screen state, and the status bar's database popover.
// Every setter notifies only on a change. The views that open and close the
// panels see it as FramePanels. GUI thread only.

#include <optional>

#include <QObject>
#include <QString>

#include "TolvanUI/models/scope/FramePanels.h"

namespace tolvan::ui {

class WindowPanels final : public FramePanels {
    Q_OBJECT
public:
    static constexpr int kDefaultStripHeight = 32;

    using FramePanels::FramePanels;

    bool paletteOpen() const override { return paletteOpen_; }
    void setPaletteOpen(bool open) override;
    bool findOpen() const override { return findOpen_; }
    void setFindOpen(bool open) override;
    bool switcherOpen() const override { return switcherOpen_; }
    void setSwitcherOpen(bool open) override;
    const QString& paletteSeed() const override { return paletteSeed_; }
    const std::optional<QString>& paletteScope() const override { return paletteScope_; }
    void setPaletteScope(const std::optional<QString>& scope) override;
    void openPalette(const QString& seed) override;
    void closePanel(FloatingPanel panel) override;

    bool sidebarHidden() const override { return sidebarHidden_; }
    void setSidebarHidden(bool hidden) override;

    int stripHeight() const { return stripHeight_; }
    void setStripHeight(int height);
    bool fullScreen() const { return fullScreen_; }
    void setFullScreen(bool fullScreen);

Q_SIGNALS:
    void stripChanged();  // height, full screen

private:
    bool paletteOpen_ = false;
    bool findOpen_ = false;
    bool switcherOpen_ = false;
    QString paletteSeed_;
    std::optional<QString> paletteScope_;
    bool sidebarHidden_ = false;
    int stripHeight_ = kDefaultStripHeight;
    bool fullScreen_ = false;
};

}  // namespace tolvan::ui
