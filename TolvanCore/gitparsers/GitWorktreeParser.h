#pragma once
// Reads git's porcelain list of worktrees into GitWorktree records with their
// checkout ids, and tells from a worktree's place whether a coding agent
// made it. Pure; any thread.

#include <optional>
#include <string_view>
#include <vector>

#include "TolvanCore/git/worktrees/GitWorktree.h"

namespace tolvan {

struct GitWorktreeParser {
    // The output of "git worktree list --porcelain", with "-z" or without:
    // when the text holds a NUL, lines end at NUL (so a folder name with a
    // line feed stays whole), else at line feeds. The records come in git's
    // order, main checkout first; bare entries are left out, and prunable
    // ones (their folder is gone) are kept marked missing. Never fails.
    static std::vector<GitWorktree> parse(std::string_view output, std::string_view repoId);

    // Whether `path` lies where coding agents put their worktrees: inside a
    // ".<tool>/worktrees", ".worktrees" or ".conductor" folder, in
    // "conductor/workspaces/<repo>/<name>", or, next to the main checkout
    // "app", in "app.<something>" or inside "app-worktrees".
    static bool isAgentPath(std::string_view path, std::optional<std::string_view> mainPath);
};

}  // namespace tolvan
