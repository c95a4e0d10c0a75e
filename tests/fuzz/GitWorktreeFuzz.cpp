// git worktree list --porcelain output, and the agent-path test on its paths.

#include "TolvanCore/git/worktrees/GitWorktree.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "TolvanCore/gitparsers/GitWorktreeParser.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto worktrees = tolvan::GitWorktreeParser::parse(text, "repo-1");
    for (const auto& worktree : worktrees)
        (void)tolvan::GitWorktreeParser::isAgentPath(worktree.path, std::optional<std::string_view>("/home/u/repo"));
    return 0;
}
