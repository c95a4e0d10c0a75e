/*
 * Joins a two-pane splitter to a shared hidden flag and stores the splitter's state in the
 * preferences. Dragging the handle enters through userMoved, which writes the flag; a change of
 * the flag enters through syncCollapsed, which moves the divider. Both compare first, so the
 * signal caused by a drag finds the two sides equal and stops there. setSizes emits no
 * splitterMoved, so the steps of a slide never pass through userMoved.
 */
#include "TolvanUI/views/shell/SidebarSplit.h"

#include <QVariantAnimation>

#include "TolvanUI/models/runtime/Prefs.h"
#include "TolvanUI/models/scope/FramePanels.h"

namespace tolvan::ui {
namespace {

// The divider keeps its place and can be dragged, but is not drawn.
class QuietHandle : public QSplitterHandle {
public:
    QuietHandle(Qt::Orientation orientation, QSplitter* parent) : QSplitterHandle(orientation, parent) {}

protected:
    void paintEvent(QPaintEvent*) override {}
};

}  // namespace

QSplitterHandle* SidebarSplit::createHandle() { return new QuietHandle(orientation(), this); }

SidebarSplit::SidebarSplit(FramePanels& panels, Prefs& prefs, QWidget* sidebar, QWidget* detail, QWidget* parent)
    : QSplitter(Qt::Horizontal, parent), panels_(&panels), prefs_(prefs) {
    setObjectName(QStringLiteral("sidebarSplit"));
    setHandleWidth(1);
    setChildrenCollapsible(false);
    setOpaqueResize(true);
    addWidget(sidebar);
    addWidget(detail);
    sidebar->setMinimumWidth(kMinimumWidth);
    sidebar->setMaximumWidth(kMaximumWidth);
    // Overrides setChildrenCollapsible(false) for the sidebar alone; without it a drag would stop
    // at the minimum width.
    setCollapsible(0, true);
    setCollapsible(1, false);
    setStretchFactor(0, 0);
    setStretchFactor(1, 1);
    setSizes({kInitialWidth, 1000});
    if (const auto state = prefs_.splitterState(QString::fromLatin1(kStateKey))) restoreState(*state);
    // Read before the hidden case below sets the size to 0: a sidebar restored at 310 but hidden
    // still expands to 310 later. If the restored state is itself collapsed, kInitialWidth stays.
    if (!isSidebarCollapsed()) lastWidth_ = sizes().value(0, kInitialWidth);
    // A split made while the sidebar is hidden starts collapsed, without animation.
    if (panels.sidebarHidden()) setSizes({0, sizes().value(0) + sizes().value(1)});
    else if (isSidebarCollapsed()) panels.setSidebarHidden(true);

    animation_ = new QVariantAnimation(this);
    animation_->setDuration(180);
    animation_->setEasingCurve(QEasingCurve::OutCubic);
    // Each step keeps the sum of both panes: with 1300 in all, a value of 260 gives {260, 1040}.
    connect(animation_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        const int total = sizes().value(0) + sizes().value(1);
        setSizes({value.toInt(), total - value.toInt()});
    });
    // The place is kept where the slide ends: taken as it starts, it is the
    // place the sidebar is leaving, and the next start would show that.
    connect(animation_, &QVariantAnimation::finished, this,
            [this] { prefs_.setSplitterState(QString::fromLatin1(kStateKey), saveState()); });
    connect(this, &QSplitter::splitterMoved, this, &SidebarSplit::userMoved);
    // Connected after animation_ exists, because syncCollapsed can lead to moveSidebarTo, which
    // uses it unchecked.
    connect(&panels, &FramePanels::sidebarHiddenChanged, this, &SidebarSplit::syncCollapsed);
}

bool SidebarSplit::isSidebarCollapsed() const { return sizes().value(0) == 0; }

void SidebarSplit::setSidebar(QWidget* sidebar) {
    // The new widget inherits the old one's place and collapsed state, but the width limits belong
    // to the widget and must be set again.
    QWidget* old = replaceWidget(0, sidebar);
    sidebar->setMinimumWidth(kMinimumWidth);
    sidebar->setMaximumWidth(kMaximumWidth);
    delete old;
}

void SidebarSplit::setDetail(QWidget* detail) { delete replaceWidget(1, detail); }

void SidebarSplit::userMoved() {
    // A drag to 0 leaves lastWidth_ at the last open width.
    if (!isSidebarCollapsed()) lastWidth_ = sizes().value(0);
    prefs_.setSplitterState(QString::fromLatin1(kStateKey), saveState());
    if (panels_ && panels_->sidebarHidden() != isSidebarCollapsed()) panels_->setSidebarHidden(isSidebarCollapsed());
}

void SidebarSplit::syncCollapsed() {
    if (!panels_ || panels_->sidebarHidden() == isSidebarCollapsed()) return;
    // Expanding brings back the width the sidebar had when it went.
    if (!isSidebarCollapsed()) lastWidth_ = sizes().value(0);
    moveSidebarTo(panels_->sidebarHidden() ? 0 : lastWidth_);
}

void SidebarSplit::moveSidebarTo(int width) {
    // A stopped animation emits no finished, so an interrupted slide stores nothing.
    animation_->stop();
    const int total = sizes().value(0) + sizes().value(1);
    if (!animated_ || !isVisible()) {
        setSizes({width, total - width});
        // No animation runs here, so its finished handler cannot store the place.
        prefs_.setSplitterState(QString::fromLatin1(kStateKey), saveState());
    } else {
        animation_->setStartValue(sizes().value(0));
        animation_->setEndValue(width);
        animation_->start();
    }
}

}  // namespace tolvan::ui
