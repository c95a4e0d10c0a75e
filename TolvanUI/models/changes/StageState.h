#pragma once
// A changed file's stage state on the working-tree changes card: all of it
// staged, part of it, none of it, or in conflict. Plain value; any thread.

namespace tolvan::ui {

enum class StageState { Staged, Partial, Unstaged, Conflicted };

}  // namespace tolvan::ui
