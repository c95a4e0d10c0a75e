#pragma once
// The state of one project window's frame that is not the box's: which
// floating panel is open (command palette, find in files, card switcher)
// and with what seed, whether the sidebar is collapsed, the title strip's
// height and full-screen state, and the status bar's database popover.
// Every setter notifies only on a change. GUI thread only.

#include <optional>

#include <QObject>
#include <QString>

namespace tolvan::ui {

enum class FloatingPanel { Palette, Find, Switcher };

class WindowPanels : public QObject {
    Q_OBJECT
public:
    static constexpr int kDefaultStripHeight = 32;

    using QObject::QObject;

    bool paletteOpen() const { return paletteOpen_; }
    void setPaletteOpen(bool open);
    bool findOpen() const { return findOpen_; }
    void setFindOpen(bool open);
    bool switcherOpen() const { return switcherOpen_; }
    void setSwitcherOpen(bool open);
    const QString& paletteSeed() const { return paletteSeed_; }
    const std::optional<QString>& paletteScope() const { return paletteScope_; }
    void setPaletteScope(const std::optional<QString>& scope);
    // Opens the palette with `seed` as its query (its first character picks
    // the scope: "@" tables, ":" branches, "/" files), no scope held.
    void openPalette(const QString& seed);
    // A click on the dimming layer of `panel` closes that panel only.
    void closePanel(FloatingPanel panel);

    bool sidebarHidden() const { return sidebarHidden_; }
    void setSidebarHidden(bool hidden);

    int stripHeight() const { return stripHeight_; }
    void setStripHeight(int height);
    bool fullScreen() const { return fullScreen_; }
    void setFullScreen(bool fullScreen);

Q_SIGNALS:
    void panelsChanged();  // open flags, seed, scope
    void sidebarHiddenChanged();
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
