#pragma once
// The card stack's geometry and decisions, free of widgets: where each card's
// slot stands, how tall the document is, which hosts show (two bands, so a
// host does not flicker at the edge), which missing host the idle warm-up
// builds next, where a scroll to a card stops, and what a focus change does.
// Pure functions; any thread.

#include <optional>
#include <vector>

#include <QRectF>
#include <Qt>

namespace tolvan::ui {

class StackLayout {
public:
    static constexpr double kTop = 6;  // above the first slot
    static constexpr double kSlotX = 14;
    static constexpr double kBelowCard = 6;  // the cell's room under its card
    static constexpr double kGap = 12;       // card bottom to next card top
    static constexpr double kGapAbove = 6;   // kept above a card scrolled to
    static constexpr double kMinBand = 200;

    // One slot per height: (14, y) sized (cardWidth, height + 6). A width that
    // is not positive counts as 0.
    static std::vector<QRectF> slots(const std::vector<double>& heights, double cardWidth);
    // The bottom of the last slot + 8; 8 for an empty stack.
    static double documentHeight(const std::vector<double>& heights);

    // The visible rectangle grown by max(200, its height) above and below,
    // and by three times that for the far band.
    static QRectF nearBand(const QRectF& visible);
    static QRectF farBand(const QRectF& visible);

    // Whether a host shows: a shown host stays while its slot meets the far
    // band; a hidden one comes back only inside the near band. A host that
    // holds the keyboard focus always shows.
    static bool shouldShow(bool shown, bool holdsFocus, const QRectF& slot, const QRectF& visible);

    // The slot without a host whose middle is nearest the middle of the
    // visible rectangle (the earlier one on a tie); none when every slot has
    // a host.
    static std::optional<int> nextWarmUp(const std::vector<QRectF>& slots, const std::vector<bool>& hasHost,
                                         const QRectF& visible);

    // The scroll offset that shows a slot 6 below the top, never past the end.
    static double scrollTarget(double slotTop, double documentHeight, double visibleHeight);

    // What the stack does when the workspace focuses a card.
    enum class FocusAction { None, Scroll, AwaitRelease };
    // `inPlace`: the card was clicked into within the last half second.
    static FocusAction focusAction(bool hasCurrent, bool isSplitCard, bool inPlace);
    // While awaiting a release: with no button pressed, scroll now; with the
    // left button, wait for its release; with another button, do nothing.
    enum class ReleaseAction { ScrollNow, Wait, Ignore };
    static ReleaseAction releaseAction(Qt::MouseButtons pressed);
};

}  // namespace tolvan::ui
