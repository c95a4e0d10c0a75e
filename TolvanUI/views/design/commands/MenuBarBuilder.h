#pragma once
// Builds a window's menu bar from menu data. Each menu is filled again from
// fresh data every time it opens, so titles and enabled states show the
// program's state of that moment; a chosen entry hands its command id to the
// dispatcher. GUI thread only.

#include <functional>
#include <vector>

#include <QString>

#include "TolvanUI/models/runtime/MenuItemData.h"

class QMenu;
class QMenuBar;

namespace tolvan::ui {

class MenuBarBuilder {
public:
    using MenuSource = std::function<std::vector<MenuData>()>;
    using Dispatch = std::function<void(const QString& commandId)>;

    // Adds one QMenu per described menu to `bar`. The set of menus is fixed now;
    // their entries are rebuilt from `source` on every aboutToShow.
    static void install(QMenuBar* bar, MenuSource source, Dispatch dispatch);
    // Replaces the entries of `menu` with `items`.
    static void fill(QMenu* menu, const std::vector<MenuItemData>& items, const Dispatch& dispatch);
};

}  // namespace tolvan::ui
