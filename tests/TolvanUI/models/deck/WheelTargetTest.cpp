/*
 * Checks which view in a chain of nested scrollers takes a wheel gesture. The chain runs from the
 * innermost view outwards, and the answer is an index into it. A vertical gesture stays with an
 * inner view of the active card while that view can still move in the gesture's direction, and
 * otherwise goes to the stack.
 */
#include "TolvanUI/models/deck/WheelTarget.h"

#include <gtest/gtest.h>

namespace tolvan::ui {
namespace {

TEST(WheelTarget, ChoosesOneViewPerGesture) {
    // The first flag marks the stack, the third says there is something to scroll, and the last
    // two mean at the top and at the bottom.
    const WheelScroller stack{true, true, true, false, false};
    const WheelScroller editorMiddle{false, true, true, false, false};
    const WheelScroller editorAtEnd{false, true, true, false, true};  // scrolled to its bottom
    const WheelScroller editorAtTop{false, true, true, true, false};
    const WheelScroller shortEditor{false, true, false, true, true};  // nothing to scroll
    const WheelScroller stuckStack{true, true, false, true, true};
    const struct {
        const char* name;
        // The number after the views is the index where asking starts. With 1, editorMiddle at
        // index 0 is skipped although it could move; editorAtEnd cannot go down, so the stack at
        // index 2 is chosen.
        WheelChain chain;
        // Negative dy scrolls down. A gesture is horizontal only if dx is strictly larger in size:
        // -11 against 10 stays inside, -10 against -10 is vertical.
        double dx, dy;
        int expected;
    } cases[] = {
        {"no stack in the chain", {{editorMiddle, editorAtEnd}, 0, false}, 0, -10, 0},
        {"stack innermost", {{stack, editorMiddle}, 0, true}, 0, -10, 0},
        {"stack cannot scroll", {{editorMiddle, stuckStack}, 0, false}, 0, -10, 0},
        {"horizontal goes inside", {{editorAtEnd, stack}, 0, false}, -11, 10, 0},
        {"equal deltas count as vertical", {{editorAtEnd, stack}, 0, false}, -10, -10, 1},
        {"card not active: the stack", {{editorMiddle, stack}, 0, true}, 0, -10, 1},
        {"active editor can still move down", {{editorMiddle, stack}, 0, false}, 0, -10, 0},
        {"active editor at its end moves the stack", {{editorAtEnd, stack}, 0, false}, 0, -10, 1},
        {"at its end but scrolling back up stays inside", {{editorAtEnd, stack}, 0, false}, 0, 10, 0},
        {"at its top scrolling up moves the stack", {{editorAtTop, stack}, 0, false}, 0, 10, 1},
        {"a view that cannot scroll passes the gesture on", {{shortEditor, stack}, 0, false}, 0, -10, 1},
        {"outer inner view can still move", {{editorAtEnd, editorMiddle, stack}, 0, false}, 0, -10, 0},
        {"views inside the active card's first are not asked",
         {{editorMiddle, editorAtEnd, stack}, 1, false},
         0,
         -10,
         2},
        {"no vertical delta stays inside", {{editorAtEnd, stack}, 0, false}, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(WheelTarget::choose(c.chain, c.dx, c.dy), c.expected);
    }
}

TEST(WheelTarget, CanMoveUntilTheEndInThatDirection) {
    const WheelScroller atBottom{false, true, true, false, true};
    EXPECT_FALSE(WheelTarget::canMove(atBottom, -5));
    EXPECT_TRUE(WheelTarget::canMove(atBottom, 5));
    // A delta of 0 has no end to run into, so a scrollable view counts as able to move even at its
    // bottom.
    EXPECT_TRUE(WheelTarget::canMove(atBottom, 0));
    EXPECT_FALSE(WheelTarget::canMove(WheelScroller{false, true, false, true, true}, 5));
}

}  // namespace
}  // namespace tolvan::ui
