#pragma once
// The file-level steps of giving a new worktree the ignored files of the main
// one (.env files, local settings): the size of a candidate, whether the
// worktree lacks it, and the copy of one file. Every path is untrusted:
// nothing is followed through a link, a copy never overwrites, never carries
// more than kMaxBytes and leaves the whole file or nothing. Roots are the
// real paths (links resolved) of the two worktrees. Any thread.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>

namespace tolvan {

struct IgnoredFileCopy {
    static constexpr std::int64_t kMaxBytes = 5'242'880;

    // The size of the regular file at `path` below `root`, reached through
    // real folders only; none for a link, a device, a missing item or a
    // folder anywhere it does not belong.
    static std::optional<std::int64_t> plainFileSize(const std::filesystem::path& root, std::string_view path);

    // True only when nothing at all stands at `path` below `root`: a
    // dangling link, any entry, or a lookup that fails for another reason
    // than absence all count as present.
    static bool isAbsent(const std::filesystem::path& root, std::string_view path);

    // Copies `path` from below `from` to the same path below `to`, making
    // the folders on the way, with the source's permission bits. Throws
    // DaemonError: invalid "not a plain file", tooLarge "over 5 MB",
    // invalid "it changed while it was read", invalid "it could not be
    // written" (nothing of the target is left), or the confined opener's
    // refusals (a link on the way, the target exists now).
    static void copyPlainFile(const std::filesystem::path& from, const std::filesystem::path& to,
                              std::string_view path);
};

}  // namespace tolvan
