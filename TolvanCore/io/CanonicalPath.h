#pragma once
// The one form in which picked paths are handled: a leading tilde expanded,
// made absolute against the current folder, symbolic links resolved, "." and
// ".." removed, no trailing "/". Reads the file system; never fails (parts of
// the path that do not exist are kept as written, tidied).

#include <string>
#include <string_view>

namespace tolvan {

std::string canonicalPath(std::string_view path);

// The current user's home folder: $HOME, else the password entry, else "/".
std::string homeFolder();

}  // namespace tolvan
