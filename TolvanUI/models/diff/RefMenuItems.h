#pragma once
// The entries of a range field's drop-down menu as menu data: the pseudo
// refs when offered, the repository's branches and its tags. Each entry's
// id is the text a pick puts into the field. Remote-tracking refs are not
// offered, and HEAD has no entry of its own: the checked-out branch carries
// the mark instead. The field's own suggestions, which follow what is typed,
// reach every ref the menu leaves out. Pure; any thread.

#include <vector>

#include "TolvanUI/models/runtime/MenuItemData.h"

namespace tolvan {
struct GitRef;
}

namespace tolvan::ui {

class RefMenuItems {
public:
    static constexpr int kMaxBranches = 30;
    static constexpr int kMaxTags = 15;

    // With `pseudo`: "working tree", "staged" and a divider. Then the first
    // 30 branches in list order (the checked-out one titled with " (HEAD)"
    // after its name, picked by the bare name), a divider that is always
    // there, and the first 15 tags.
    static std::vector<MenuItemData> items(const std::vector<GitRef>& refs, bool pseudo);

    // What the field suggests as the user types: with `pseudo` the two
    // labels, then every branch, tag and remote-tracking ref, each kind in
    // list order, each name once. Nothing is cut: a repository with hundreds
    // of tags keeps them beyond the menu's first 15, found by a few letters.
    static QStringList suggestions(const std::vector<GitRef>& refs, bool pseudo);
};

}  // namespace tolvan::ui
