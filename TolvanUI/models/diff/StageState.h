#pragma once
// Where one path of a working-tree card stands between the working tree and
// the index. Plain value.

namespace tolvan::ui {

enum class StageState { Conflicted, Unstaged, Partial, Staged };

}  // namespace tolvan::ui
