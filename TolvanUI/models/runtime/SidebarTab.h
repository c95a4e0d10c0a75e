#pragma once
// The sidebar's tabs, in the order of its tab bar: repositories, folder
// trees, database connections and compose stacks. Plain value; any thread.

namespace tolvan::ui {

enum class SidebarTab { Git, Files, Db, Stack };

}  // namespace tolvan::ui
