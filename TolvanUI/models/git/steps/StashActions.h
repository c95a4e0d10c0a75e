#pragma once
// The menu of one stash as data: show its changes, apply it, apply and drop
// it, and on the window's own box drop it after a confirmation. A stash
// listed without its commit hash can be applied but neither shown nor
// dropped: without the hash the box cannot tell that the stash at that
// index is still the one the list showed, and a drop cannot be undone.
// Pure; any thread.

#include <vector>

#include "TolvanUI/models/runtime/MenuItemData.h"

namespace tolvan {
struct GitStash;
}

namespace tolvan::ui {

class StashActions {
public:
    static constexpr const char* kShow = "stash.show";
    static constexpr const char* kApply = "stash.apply";
    static constexpr const char* kPop = "stash.pop";
    static constexpr const char* kDrop = "stash.drop";

    static std::vector<MenuItemData> items(const GitStash& stash, bool ownBox);
};

}  // namespace tolvan::ui
