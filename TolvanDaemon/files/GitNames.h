#pragma once
// The names the file service treats as git's own, and the ids of file roots.
// No file under a git folder is ever listed, read, walked, searched or
// written, so every path a client sends and every name a walk meets passes
// through isDotGit. Pure; any thread.

#include <string>
#include <string_view>

namespace tolvan {

// The refusal that follows a path (or "the root") inside a git folder.
inline constexpr std::string_view kGitFolderSentence =
    " is inside a git folder: files there are git's, tolvanbox does not read or write them";

// One path component that names a git folder: ".git" and its spellings that
// some file systems open as the same folder (any case, trailing dots or
// blanks, invisible format characters, the short name "git~1").
bool isDotGit(std::string_view name);

// Whether a "/"-separated path has a component that isDotGit names.
bool hasGitComponent(std::string_view path);

// A worktree checkout's root id is its repository's id, "--" and the
// worktree's name; scopes and open marks belong to the part before "--".
std::string_view baseRootId(std::string_view rootId);

}  // namespace tolvan
