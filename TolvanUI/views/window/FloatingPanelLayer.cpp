/*
 * Stretches one widget over the whole host and stacks in it, for each floating panel, a black
 * dimming and the content widget above it. Construction, the panels' change signal, a host resize
 * and a new content widget all end in relayout, which takes the shown panels from the layout plan
 * and sets visibility, geometry and stacking to match. A press on a dimming only asks the panels
 * model to close that panel; the layer hides it when the change signal comes back. Dimmings live
 * as long as the layer, while content widgets can be swapped.
 */
#include "TolvanUI/views/window/FloatingPanelLayer.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>

#include "TolvanUI/models/window/WindowLayout.h"

namespace tolvan::ui {
namespace {

// Black at 12 % over the window; a press closes its own panel.
class PanelDimming : public QWidget {
public:
    PanelDimming(FloatingPanel panel, QPointer<FramePanels> panels, QWidget* parent)
        : QWidget(parent), panel_(panel), panels_(std::move(panels)) {
        setProperty("noCard", true);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        QColor dim(Qt::black);
        dim.setAlphaF(static_cast<float>(WindowLayoutPlan::kDimOpacity));
        painter.fillRect(rect(), dim);
    }
    void mousePressEvent(QMouseEvent* event) override {
        // An accepted press stops here instead of travelling up to the layer and its host.
        event->accept();
        if (panels_) panels_->closePanel(panel_);
    }

private:
    FloatingPanel panel_;
    QPointer<FramePanels> panels_;
};

}  // namespace

FloatingPanelLayer::FloatingPanelLayer(FramePanels& panels, QWidget* host) : QWidget(host), panels_(&panels) {
    setObjectName(QStringLiteral("floatingPanels"));
    setProperty("noCard", true);
    for (const FloatingPanel panel : {FloatingPanel::Find, FloatingPanel::Switcher, FloatingPanel::Palette}) {
        auto* dim = new PanelDimming(panel, panels_, this);
        dim->hide();
        dims_[panel] = dim;
    }
    // A child is not resized along with its parent, so the layer watches the host for resizes.
    host->installEventFilter(this);
    connect(&panels, &FramePanels::panelsChanged, this, &FloatingPanelLayer::relayout);
    relayout();
}

void FloatingPanelLayer::setPanelWidget(FloatingPanel panel, QWidget* widget) {
    // A panel without a widget yet reads as null, and deleting null does nothing. The new widget
    // must be non-null and not the one already held.
    delete widgets_[panel];
    widget->setParent(this);
    widgets_[panel] = widget;
    relayout();
}

QWidget* FloatingPanelLayer::dimming(FloatingPanel panel) const {
    QWidget* dim = dims_.at(panel);
    // Visibility is asked relative to the host, so a shown panel counts even while the window
    // itself is hidden.
    return dim->isVisibleTo(parentWidget()) && isVisibleTo(parentWidget()) ? dim : nullptr;
}

bool FloatingPanelLayer::isShown(FloatingPanel panel) const { return dimming(panel) != nullptr; }

void FloatingPanelLayer::relayout() {
    if (!panels_ || !parentWidget()) return;
    WindowLayoutInput input;
    input.paletteOpen = panels_->paletteOpen();
    input.findOpen = panels_->findOpen();
    input.switcherOpen = panels_->switcherOpen();
    const WindowLayoutPlan plan = WindowLayout::plan(input);
    // The layer's own size comes first, since rect(), width() and height() below read it.
    setGeometry(parentWidget()->rect());
    for (auto& [panel, dim] : dims_) {
        dim->setVisible(plan.shows(panel));
        dim->setGeometry(rect());
        if (QWidget* widget = widgets_[panel]) {
            widget->setVisible(plan.shows(panel));
            // In an 800 by 600 layer a panel gets at most 768 by 510; one that asks for 600 by 400
            // keeps its size and starts at x = 100.
            const QSize size = widget->sizeHint().boundedTo(QSize(width() - 32, height() - 90));
            widget->setGeometry((width() - size.width()) / 2, WindowLayoutPlan::kPanelTop, size.width(), size.height());
        }
    }
    // Bottom of the stack first, so a later panel draws over an earlier one.
    for (const FloatingPanel panel : plan.panels) {
        // Dimming before widget, panel by panel: the second panel's dimming then also covers the
        // first panel's widget.
        dims_[panel]->raise();
        if (QWidget* widget = widgets_[panel]) widget->raise();
    }
    setVisible(!plan.panels.empty());
    if (!plan.panels.empty()) raise();
}

bool FloatingPanelLayer::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize) relayout();
    return QWidget::eventFilter(watched, event);
}

}  // namespace tolvan::ui
