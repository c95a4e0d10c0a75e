#pragma once
// Keeps another device from writing files through which git on this
// computer would run commands or read configuration: hook managers' files,
// files the repository's git configuration includes, and anything in the
// folder core.hooksPath names. Runs before a write's first byte, only for a
// write another device sends to a project that does not allow it git writes.
// When git cannot tell, the write is refused, never let through. Blocks while
// git runs; any thread.

#include <string>
#include <string_view>

namespace tolvan {

// Throws DaemonError forbidden when the file at `target` (absolute, its
// folder resolved) below the root `rootReal` may not be written from another
// device; `path` is the client's path, named in the refusal.
void guardGitConfigWrite(const std::string& target, const std::string& rootReal, std::string_view path);

// Whether one component of a path names a hook manager's file or folder
// (".husky", ".pre-commit-config.yaml", "lefthook.yml", ...).
bool isHookManagerName(std::string_view component);

}  // namespace tolvan
