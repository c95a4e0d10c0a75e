#pragma once
// The test every service applies to a relative path a client sends before it
// goes near the file system.

#include <string_view>

namespace tolvan {

// Throws DaemonError invalid "invalid path: <path>" for an absolute path, a
// NUL or line feed, or a ".." component; doubled slashes are fine.
void checkRelativePath(std::string_view path);

}  // namespace tolvan
