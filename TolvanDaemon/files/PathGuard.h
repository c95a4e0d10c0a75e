#pragma once
// The road from what a client names (a root and a root-relative path) to the
// real path of one file inside the root's folder and outside every git
// folder. Each step throws DaemonError with a message that names the path as
// the client sent it, never the real path. Free functions over the file
// system; any thread. The symbol index's go-to-definition reads use the same
// road, so a client path reaches no file by any other.

#include <string>
#include <string_view>

#include "TolvanCore/files/FileRoot.h"

namespace tolvan {

// A client path resolved for one operation.
struct ResolvedFile {
    FileRoot root;
    std::string rootReal;  // the real path of the root's folder
    std::string path;      // the real path of the file
    bool operator==(const ResolvedFile&) const = default;
};

// The checks that need no disk: "empty path" (unless `allowEmpty`), then
// "invalid path: <path>" for an absolute path, a NUL or line feed or a ".."
// component, then forbidden for a git folder component.
void guardRelativePath(std::string_view path, bool allowEmpty);

// invalid when a name in the path (a file's or a folder's) is over the 255
// bytes a folder entry holds.
void checkNameLengths(std::string_view path);

// The real path of the root's folder: notFound "<path> is gone" when it does
// not resolve to a folder, forbidden when a component of it is a git name.
std::string rootRealPath(const FileRoot& root);

// The real path of `path` below `rootReal`, or "" when it does not resolve.
// Throws invalid "<path> is outside the root" when links lead out of the root
// and forbidden when the target lies inside a git folder of the root ("the
// root" stands for an empty path). A way the file system refuses throws
// forbidden "permission denied: <path>" (a folder on it may not be searched)
// or invalid "<path> is a loop of links".
std::string realPathInside(const std::string& rootReal, std::string_view path);

// The whole road for a root already looked up: the client path's checks,
// the root's real folder, the real path inside it; notFound "no file <path>"
// when it does not resolve and invalid "<path> is a directory" for a folder.
ResolvedFile resolveFile(const FileRoot& root, std::string_view path);

// A folder git would take for a repository directory: a HEAD file, "commondir"
// or both "objects" and "refs", and a HEAD that reads like one.
bool isGitDirectory(const std::string& folder);

// Whether a real path below `rootReal` lies in a git folder: a git name among
// its components below the root, or a git directory on its way up to the root
// (the root included), so a bare repository inside a root is git's too while
// the working tree of a nested repository is not.
bool isInsideGitFolder(const std::string& realPath, const std::string& rootReal);
// The same for a caller that knows already whether `realPath` is a folder.
bool isInsideGitFolder(const std::string& realPath, const std::string& rootReal, bool realPathIsFolder);

// Whether `path` is `folder` or lies below it.
bool isSameOrBelow(std::string_view path, std::string_view folder);

// The path with links resolved where its last component need not exist: the
// real path, else the real path of its folder and the last component, else
// the path with "." and ".." removed.
std::string realPathAllowingMissing(const std::string& path);

// The real path, or "" when the path does not resolve.
std::string realPathOrEmpty(const std::string& path);

}  // namespace tolvan
