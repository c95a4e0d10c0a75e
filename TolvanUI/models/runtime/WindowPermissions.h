#pragma once
// The two permission tests every view of a window asks before it offers a
// Git write or a file edit. The box gates the same writes on its own; these
// only keep a window from offering what the box would refuse. Pure; any thread.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tolvan {
struct Project;
}  // namespace tolvan

namespace tolvan::ui {

namespace WindowPermissions {

// On the own box always; elsewhere only when the window's project lets other
// devices write both Git and files (a commit rewrites files too).
bool allowsGitWrites(bool ownBox, const std::vector<Project>& projects, const std::optional<std::string>& projectId);

// On the own box always, and before any project is loaded; elsewhere when a
// project that lets other devices write files holds the root or, for a
// worktree's root, its repository.
bool allowsFileEdits(bool ownBox, const std::vector<Project>& projects, std::string_view rootId);

}  // namespace WindowPermissions
}  // namespace tolvan::ui
