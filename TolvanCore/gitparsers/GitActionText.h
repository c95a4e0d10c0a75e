#pragma once
// Small texts around Git actions: the one-line summary of the first warning
// in a command's output, the folder name of a new worktree, and a list of
// files in a message. Pure; any
// thread.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tolvan {

// Files named in a message: "a", "a and b", "a, b and c", "a, b, c and 2 more".
std::string namedFiles(const std::vector<std::string>& names);

// The first warning of `output` on one line: the warning line and the lines
// after it up to a blank line, then up to three items of an indented list
// that follows ("…" when there are more). None when no line, trimmed and
// lower-cased, begins with "warning".
std::optional<std::string> gitWarningSummary(std::string_view output);

// The folder of a new worktree for `branch`, beside the checkout's folder
// named `checkout`: "<checkout>-<tail>", the tail being the first run of at
// least three digits in the branch's last "/" piece (a ticket number), else
// that piece's slug, else "branch".
std::string worktreeFolderName(std::string_view checkout, std::string_view branch);

}  // namespace tolvan
