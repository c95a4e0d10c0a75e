#pragma once
// How a grid's data changed, so a view can keep its scroll position and
// selection for every change in place and start over only for new data.

namespace tolvan::ui {

enum class GridChange {
    New,       // another result: a new identity
    Appended,  // rows added at the end
    Filled,    // a dropped page put back
    Dropped,   // pages far from the view dropped
    Written,   // saved rows put in place (and new rows appended)
};

}  // namespace tolvan::ui
