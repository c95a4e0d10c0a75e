#pragma once
// Which scroll view under the pointer takes a wheel gesture. Over a card that
// is not active the stack scrolls; over the active card its inner views
// scroll first and the stack moves only once every inner view between the
// active card and the stack is at its end in the gesture's direction; a
// mostly horizontal gesture goes to the innermost view. Pure function; any
// thread.

#include <vector>

namespace tolvan::ui {

// One scroll view of the chain, as seen at the gesture's first moving event.
struct WheelScroller {
    bool isStack = false;    // a registered card stack
    bool hasContent = true;  // it has something to scroll
    bool canScroll = false;  // its range is larger than 0
    bool atTop = false;      // within 1 px of its start
    bool atBottom = false;   // within 1 px of its end
};

struct WheelChain {
    std::vector<WheelScroller> views;  // innermost first
    int activeIndex = 0;               // first view inside the active card
    bool noActiveInChain = true;
};

class WheelTarget {
public:
    // The index in `chain.views` that takes the gesture. dy > 0 moves toward
    // the top of the content. |dx| equal to |dy| counts as vertical.
    static int choose(const WheelChain& chain, double dx, double dy);
    // False when dy is 0 or the view has no content; else whether it can
    // still move in dy's direction.
    static bool canMove(const WheelScroller& view, double dy);
};

}  // namespace tolvan::ui
