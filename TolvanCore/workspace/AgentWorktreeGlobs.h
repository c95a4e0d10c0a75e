#pragma once
// Which worktrees of a project count as agents' worktrees, by the project's
// list of glob patterns (one per line; relative to the main checkout, "~" for
// home, "#" starts a comment). Pure functions; any thread.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tolvan::AgentWorktreeGlobs {

// The non-blank lines of `text`, trimmed of blanks, in order; none when no
// line is left.
std::optional<std::vector<std::string>> patterns(std::string_view text);

// One pattern as an absolute glob with "." and ".." folded away where that is
// safe; none for a blank line or a comment. A trailing "/" means every entry
// directly inside that folder.
std::optional<std::string> resolve(std::string_view pattern, std::string_view base, std::string_view home);

// Whether `path` matches one of the patterns (fnmatch with FNM_PATHNAME, so
// "*" never crosses a "/"). One trailing "/" of the path is ignored.
bool matches(std::string_view path, const std::vector<std::string>& patterns, std::string_view base,
             std::string_view home);

}  // namespace tolvan::AgentWorktreeGlobs
