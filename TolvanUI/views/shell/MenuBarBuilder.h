#pragma once
// Builds a window's menu bar from menu specs. Each menu is filled again from
// a fresh spec every time it opens, so titles and enabled states show the
// program's state of that moment; a chosen entry hands its command id to the
// dispatcher. GUI thread only.

#include <functional>
#include <vector>

#include <QString>

#include "TolvanUI/models/shell/MenuItemSpec.h"

class QMenu;
class QMenuBar;

namespace tolvan::ui {

class MenuBarBuilder {
public:
    using SpecSource = std::function<std::vector<MenuSpec>()>;
    using Dispatch = std::function<void(const QString& commandId)>;

    // Adds one QMenu per spec menu to `bar`. The set of menus is fixed now;
    // their entries are rebuilt from `source` on every aboutToShow.
    static void install(QMenuBar* bar, SpecSource source, Dispatch dispatch);
    // Replaces the entries of `menu` with `items`.
    static void fill(QMenu* menu, const std::vector<MenuItemSpec>& items, const Dispatch& dispatch);
};

}  // namespace tolvan::ui
