#include "TolvanUI/models/deck/WheelTarget.h"

#include <cmath>

namespace tolvan::ui {
namespace {

bool atEndFor(const WheelScroller& view, double dy) { return dy > 0 ? view.atTop : view.atBottom; }

}  // namespace

bool WheelTarget::canMove(const WheelScroller& view, double dy) {
    if (dy == 0 || !view.hasContent) return true;
    if (!view.canScroll) return false;
    return !atEndFor(view, dy);
}

int WheelTarget::choose(const WheelChain& chain, double dx, double dy) {
    const auto& views = chain.views;
    int h = -1;
    for (int i = 0; i < static_cast<int>(views.size()); ++i) {
        if (views[i].isStack) {
            h = i;
            break;
        }
    }
    if (h <= 0) return 0;
    if (!views[h].canScroll) return 0;
    if (std::abs(dx) > std::abs(dy)) return 0;
    if (chain.noActiveInChain) return h;

    // The inner views from the active card's first one up to the stack: any
    // that can still move in this direction keeps the gesture inside.
    int g = h;
    for (int i = chain.activeIndex; i < h; ++i) {
        const WheelScroller& view = views[i];
        if (dy == 0 || !view.hasContent) {
            g = 0;
            break;
        }
        if (!view.canScroll || atEndFor(view, dy)) continue;
        g = 0;
        break;
    }
    if (chain.activeIndex < h) return g;
    return h;
}

}  // namespace tolvan::ui
