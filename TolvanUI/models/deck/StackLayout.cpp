/*
 * Computes where the cards of a vertical stack lie and the choices that follow from it: which
 * cards to show, which to prepare next, and where and when to scroll. slots() and documentHeight()
 * step through the heights in the same way and have to change together, or the scroll range would
 * no longer fit the cards. Results depend on the arguments alone.
 */
#include "TolvanUI/models/deck/StackLayout.h"

#include <algorithm>
#include <cmath>

namespace tolvan::ui {
namespace {

QRectF grownBy(const QRectF& rect, double amount) { return rect.adjusted(0, -amount, 0, amount); }

// QRectF::intersects treats a zero-width rectangle as empty; slots and bands
// are compared by their vertical extent only.
bool meetsVertically(const QRectF& a, const QRectF& b) { return a.top() < b.bottom() && b.top() < a.bottom(); }

}  // namespace

std::vector<QRectF> StackLayout::slots(const std::vector<double>& heights, double cardWidth) {
    const double width = cardWidth > 0 ? cardWidth : 0;
    std::vector<QRectF> result;
    result.reserve(heights.size());
    double y = kTop;
    for (const double height : heights) {
        // kBelowCard enlarges the slot only; the next card still starts kGap below the card
        // itself.
        result.emplace_back(kSlotX, y, width, height + kBelowCard);
        y += height + kGap;
    }
    return result;
}

double StackLayout::documentHeight(const std::vector<double>& heights) {
    double y = kTop;
    for (const double height : heights) y += height + kGap;
    // The loop also added a gap after the last card, which is taken off before the bottom margin.
    return y - kGap + 14;
}

QRectF StackLayout::nearBand(const QRectF& visible) { return grownBy(visible, std::max(kMinBand, visible.height())); }

// With a visible height of 800, if that exceeds kMinBand, this band reaches 2400 beyond each edge
// and the near one 800.
QRectF StackLayout::farBand(const QRectF& visible) {
    return grownBy(visible, 3 * std::max(kMinBand, visible.height()));
}

bool StackLayout::shouldShow(bool shown, bool holdsFocus, const QRectF& slot, const QRectF& visible) {
    if (holdsFocus) return true;
    // A card appears on entering the near band but goes only after leaving the far one, so small
    // scrolls about an edge do not show and drop it repeatedly.
    return meetsVertically(slot, shown ? farBand(visible) : nearBand(visible));
}

std::optional<int> StackLayout::nextWarmUp(const std::vector<QRectF>& slots, const std::vector<bool>& hasHost,
                                           const QRectF& visible) {
    std::optional<int> best;
    double bestDistance = 0;
    const double middle = visible.center().y();
    for (std::size_t i = 0; i < slots.size(); ++i) {
        // Slots beyond the end of hasHost count as having no host. On equal distance the earlier
        // card wins.
        if (i < hasHost.size() && hasHost[i]) continue;
        const double distance = std::abs(slots[i].center().y() - middle);
        if (!best || distance < bestDistance) {
            best = static_cast<int>(i);
            bestDistance = distance;
        }
    }
    return best;
}

double StackLayout::scrollTarget(double slotTop, double documentHeight, double visibleHeight) {
    // A document of 1000 in a view of 400 scrolls to 600 at most; one shorter than the view stays
    // at 0.
    const double largest = std::max(0.0, documentHeight - visibleHeight);
    const double wanted = std::max(0.0, slotTop - kGapAbove);
    return std::min(wanted, largest);
}

StackLayout::FocusAction StackLayout::focusAction(bool hasCurrent, bool isSplitCard, bool inPlace) {
    if (!hasCurrent || isSplitCard) return FocusAction::None;
    return inPlace ? FocusAction::AwaitRelease : FocusAction::Scroll;
}

StackLayout::ReleaseAction StackLayout::releaseAction(Qt::MouseButtons pressed) {
    if (pressed == Qt::NoButton) return ReleaseAction::ScrollNow;
    // The left button held together with others still means Wait; Ignore is for other buttons
    // alone.
    return pressed.testFlag(Qt::LeftButton) ? ReleaseAction::Wait : ReleaseAction::Ignore;
}

}  // namespace tolvan::ui
