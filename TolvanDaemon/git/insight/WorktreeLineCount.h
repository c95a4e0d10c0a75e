#pragma once
// Lines of one small text file beneath a worktree, for the worktree's line
// counts. Reads one file through the confined opener and keeps no state;
// thread-safe.

#include <cstdint>
#include <filesystem>
#include <string_view>

namespace tolvan {

// 0 when the file cannot be opened beneath the worktree without following a
// link, is not a regular file, is over 256 KiB, is empty or looks binary (a
// NUL among its first 8000 bytes); otherwise its line feeds, plus one for a
// last line without one.
std::int64_t worktreeLineCount(std::string_view path, const std::filesystem::path& worktree);

}  // namespace tolvan
