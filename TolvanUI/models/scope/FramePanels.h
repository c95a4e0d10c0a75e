#pragma once
// Which panels of a project window's frame are open, as the views that open
// and close them see it: the floating panels (command palette, find in
// files, card switcher) with the palette's seed and scope, and whether the
// sidebar is hidden. Every setter notifies only on a change. Implemented by
// the window's WindowPanels; a QObject so that a holder can tell when it is
// gone. GUI thread only.

#include <optional>

#include <QObject>
#include <QString>

namespace tolvan::ui {

enum class FloatingPanel { Palette, Find, Switcher };

class FramePanels : public QObject {
    Q_OBJECT
public:
    explicit FramePanels(QObject* parent = nullptr) : QObject(parent) {}

    virtual bool paletteOpen() const = 0;
    virtual void setPaletteOpen(bool open) = 0;
    virtual bool findOpen() const = 0;
    virtual void setFindOpen(bool open) = 0;
    virtual bool switcherOpen() const = 0;
    virtual void setSwitcherOpen(bool open) = 0;
    virtual const QString& paletteSeed() const = 0;
    virtual const std::optional<QString>& paletteScope() const = 0;
    virtual void setPaletteScope(const std::optional<QString>& scope) = 0;
    // Opens the palette with `seed` as its query (its first character picks
    // the scope: "@" tables, ":" branches, "/" files), no scope held.
    virtual void openPalette(const QString& seed) = 0;
    // A click on the dimming layer of `panel` closes that panel only.
    virtual void closePanel(FloatingPanel panel) = 0;

    virtual bool sidebarHidden() const = 0;
    virtual void setSidebarHidden(bool hidden) = 0;

Q_SIGNALS:
    void panelsChanged();  // open flags, seed, scope
    void sidebarHiddenChanged();
};

}  // namespace tolvan::ui
