/*
 * Checks the geometry and scrolling decisions of a vertical stack of cards. Card heights become
 * slots, and the slots together with the visible rectangle decide which hosts are shown and which
 * missing one is built next. Separate checks cover where to scroll for a card and whether a focus
 * change scrolls at once, waits or does nothing.
 */
#include "TolvanUI/models/deck/StackLayout.h"

#include <gtest/gtest.h>

namespace tolvan::ui {
namespace {

TEST(StackLayout, SlotsAndDocumentHeight) {
    EXPECT_TRUE(StackLayout::slots({}, 800).empty());
    EXPECT_EQ(StackLayout::documentHeight({}), 8);

    const auto one = StackLayout::slots({300}, 800);
    ASSERT_EQ(one.size(), 1u);
    // The slot is 6 taller than the card. It ends at 6 + 306 = 312, and 8 more below it give the
    // document height of 320.
    EXPECT_EQ(one[0], QRectF(14, 6, 800, 306));
    EXPECT_EQ(StackLayout::documentHeight({300}), 320);

    // A negative width is raised to 0 and does not disturb the vertical layout.
    const auto two = StackLayout::slots({300, 100}, -5);
    ASSERT_EQ(two.size(), 2u);
    EXPECT_EQ(two[1], QRectF(14, 318, 0, 106));  // 6 between a slot's bottom and the next top
    EXPECT_EQ(two[1].top() - two[0].bottom(), 6);
    EXPECT_EQ(StackLayout::documentHeight({300, 100}), 432);
}

TEST(StackLayout, HostsShowWithHysteresis) {
    // The near band reaches one view height beyond each edge and the far band three. A hidden host
    // appears once its slot enters the near band, but a shown one stays until it leaves the far
    // band, so small scrolls do not flip it back and forth. A slot that merely touches a band's
    // edge, such as one starting at 2000, is outside.
    const QRectF visible(0, 1000, 800, 500);  // near band 500..2000, far band -500..3000
    const struct {
        const char* name;
        bool shown;
        bool focus;
        QRectF slot;
        bool expected;
    } cases[] = {
        {"hidden, inside near band", false, false, QRectF(14, 1900, 800, 300), true},
        {"hidden, just outside near band", false, false, QRectF(14, 2000, 800, 300), false},
        {"shown, outside near but inside far", true, false, QRectF(14, 2500, 800, 300), true},
        {"shown, beyond far band", true, false, QRectF(14, 3000, 800, 300), false},
        {"shown, above far band", true, false, QRectF(14, -900, 800, 300), false},
        {"far away but holds the focus", false, true, QRectF(14, 9000, 800, 300), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(StackLayout::shouldShow(c.shown, c.focus, c.slot, visible), c.expected);
    }
    // A short view still reaches 200 beyond each edge.
    EXPECT_EQ(StackLayout::nearBand(QRectF(0, 0, 10, 50)), QRectF(0, -200, 10, 450));
}

TEST(StackLayout, WarmUpBuildsTheNearestMissingHostFirst) {
    const auto slots = StackLayout::slots({300, 300, 300, 300, 300}, 800);  // middles 159, 471, 783, 1095, 1407
    const QRectF visible(0, 627, 800, 312);                                 // middle 783
    EXPECT_EQ(StackLayout::nextWarmUp(slots, {false, false, false, false, false}, visible), 2);
    // The middles 471 and 1095 are both 312 away from 783, so index 1 wins over index 3.
    EXPECT_EQ(StackLayout::nextWarmUp(slots, {false, false, true, false, false}, visible), 1);  // tie: earlier
    EXPECT_EQ(StackLayout::nextWarmUp(slots, {true, true, true, true, true}, visible), std::nullopt);
}

TEST(StackLayout, ScrollTargets) {
    const struct {
        const char* name;
        // The target is the top minus 6, held between 0 and document minus visible: 1800 gives
        // 1794, cut to 2000 - 500 = 1500. With a document of 400 in a view of 500 that limit would
        // be negative, so 0 is used.
        double top, document, visible, expected;
    } cases[] = {
        {"first card", 6, 2000, 500, 0},
        {"middle card keeps a gap above", 700, 2000, 500, 694},
        {"near the end stops at the largest offset", 1800, 2000, 500, 1500},
        {"document shorter than the view", 300, 400, 500, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(StackLayout::scrollTarget(c.top, c.document, c.visible), c.expected);
    }
}

TEST(StackLayout, FocusChangesScrollOrWaitForTheButton) {
    using F = StackLayout::FocusAction;
    EXPECT_EQ(StackLayout::focusAction(false, false, false), F::None);
    EXPECT_EQ(StackLayout::focusAction(true, true, false), F::None);  // the split card stands beside the stack
    EXPECT_EQ(StackLayout::focusAction(true, false, false), F::Scroll);
    // The same focus change as above, but the third flag puts the scroll off. The release rules
    // below then go by the button value: none scrolls now, left keeps waiting, right is ignored.
    EXPECT_EQ(StackLayout::focusAction(true, false, true), F::AwaitRelease);

    using R = StackLayout::ReleaseAction;
    EXPECT_EQ(StackLayout::releaseAction(Qt::NoButton), R::ScrollNow);
    EXPECT_EQ(StackLayout::releaseAction(Qt::LeftButton), R::Wait);
    EXPECT_EQ(StackLayout::releaseAction(Qt::RightButton), R::Ignore);
}

}  // namespace
}  // namespace tolvan::ui
