/*
 * Builds the menu in a fixed order: a missing hash switches off the show, pop and drop rows but
 * keeps their places, while a window on another box gets neither the drop row nor its separator.
 */
#include "TolvanUI/models/git/steps/StashActions.h"

#include "TolvanCore/git/GitStash.h"

namespace tolvan::ui {

std::vector<MenuItemData> StashActions::items(const GitStash& stash, bool ownBox) {
    const bool hashed = stash.hash.has_value();
    std::vector<MenuItemData> out;
    out.push_back(MenuItemData::action(kShow, QStringLiteral("Show Changes"), hashed));
    out.push_back(MenuItemData::separator());
    out.push_back(MenuItemData::action(kApply, QStringLiteral("Apply")));
    out.push_back(MenuItemData::action(kPop, QStringLiteral("Apply and Drop"), hashed));
    if (ownBox) {
        out.push_back(MenuItemData::separator());
        out.push_back(MenuItemData::action(kDrop, QStringLiteral("Drop\u2026"), hashed));
    }
    return out;
}

}  // namespace tolvan::ui
