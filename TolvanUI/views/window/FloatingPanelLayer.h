#pragma once
// The layer over a project window that holds the floating panels (command
// palette, find in files, card switcher): each shown panel 70 px below the
// top over its own black 12 % dimming, and a click on a dimming layer closes
// that panel only. Which panels show comes from the window's layout plan.
// The panels' content widgets are given by their owners. The layer belongs
// to no card. GUI thread only.

#include <map>

#include <QPointer>
#include <QWidget>

#include "TolvanUI/models/scope/FramePanels.h"

namespace tolvan::ui {

class FloatingPanelLayer : public QWidget {
    Q_OBJECT
public:
    FloatingPanelLayer(FramePanels& panels, QWidget* host);

    // The widget a panel shows; the layer owns it.
    void setPanelWidget(FloatingPanel panel, QWidget* widget);
    // The dimming layer of a shown panel, or none.
    QWidget* dimming(FloatingPanel panel) const;
    bool isShown(FloatingPanel panel) const;
    // Places the layer over its whole host and the panels in it.
    void relayout();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<FramePanels> panels_;
    std::map<FloatingPanel, QWidget*> dims_;
    std::map<FloatingPanel, QWidget*> widgets_;
};

}  // namespace tolvan::ui
