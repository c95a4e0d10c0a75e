#pragma once
// Error codes the box and every client compare against, so both sides use
// one constant.

#include <string_view>

namespace tolvan {

// A switch away from a detached HEAD would leave commits that nothing
// reaches; the detail holds their number. The client asks, then repeats the
// switch with leaveCommits true.
inline constexpr std::string_view leavesCommitsCode = "leaves_commits";
// The box has no usable git; the desktop shows its missing-git panel.
inline constexpr std::string_view gitMissingCode = "git_missing";

}  // namespace tolvan
