/*
 * Turns a root and a client's relative path into a real path by narrowing it in steps: text checks
 * first, then the root's folder, then the joined path. Containment and the git rule are tested on
 * what realpath returns, because a link with a harmless name can lead anywhere. The folder walk
 * and the HEAD test below serve that git rule. No state is shared; the one hidden channel is
 * errno, which passes from the realpath call to the code that words the refusal.
 */
#include "TolvanDaemon/files/PathGuard.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <filesystem>

#include "TolvanDaemon/base/DaemonError.h"
#include "TolvanDaemon/base/EchoedText.h"
#include "TolvanDaemon/files/GitNames.h"
#include "TolvanDaemon/files/ServableNames.h"
#include "TolvanDaemon/fs/RelativePath.h"

namespace tolvan {
namespace {

// stat follows links, so a link to a folder counts as one, and a failing stat reads as "no
// folder".
bool isFolder(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool isRegularFile(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string parentFolder(const std::string& path) {
    const auto slash = path.rfind('/');
    if (slash == std::string::npos) return {};
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

// The first line of HEAD with content: a symbolic ref, or a full object id.
bool headLooksLikeGit(const std::string& head) {
    const int fd = ::open(head.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    // A HEAD that cannot be opened counts as git's, so an unreadable repository stays refused.
    if (fd < 0) return true;
    // Room for a 40 or 64 digit object id and its line feed; only the start of a longer file is
    // looked at.
    char buffer[80];
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    ::close(fd);
    if (n < 0) n = 0;
    std::string_view text(buffer, static_cast<std::size_t>(n));
    std::string_view line;
    // Skips empty lines at the start. For an empty file, or one of line feeds alone, `line` stays
    // empty and the size test below answers false.
    while (!text.empty()) {
        const auto end = text.find('\n');
        line = text.substr(0, end);
        if (!line.empty()) break;
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
    }
    if (line.starts_with("ref:")) return true;
    if (line.size() < 40) return false;
    for (const char c : line)
        if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
    return true;
}

}  // namespace

void guardRelativePath(std::string_view path, bool allowEmpty) {
    if (path.empty()) {
        if (allowEmpty) return;
        throw DaemonError::invalid("empty path");
    }
    checkRelativePath(path);
    if (hasGitComponent(path))
        throw DaemonError::forbidden(echoed(std::string(path)) + std::string(kGitFolderSentence));
}

void checkNameLengths(std::string_view path) {
    // The folder entry's limit on Linux file systems, in bytes.
    constexpr std::size_t kMaxNameBytes = 255;
    // For "ab/c" the passes cover 0 to 2 and 3 to 4, then start is 5 and the loop ends. The min
    // turns a find without result into the end of the path.
    for (std::size_t start = 0; start <= path.size();) {
        const std::size_t end = std::min(path.find('/', start), path.size());
        if (end - start > kMaxNameBytes)
            throw DaemonError::invalid("a file or folder name is at most 255 bytes, this one has " +
                                       std::to_string(end - start));
        start = end + 1;
    }
}

std::string realPathOrEmpty(const std::string& path) {
    char buffer[PATH_MAX];
    // On failure errno is left as realpath set it, and realPathInside reads it before making
    // another call.
    if (::realpath(path.c_str(), buffer) == nullptr) return {};
    return buffer;
}

bool isSameOrBelow(std::string_view path, std::string_view folder) {
    if (path == folder) return true;
    if (folder.ends_with('/')) return path.starts_with(folder);
    // The slash test keeps "/srv/ab" from counting as below "/srv/a", though the text starts the
    // same.
    return path.size() > folder.size() && path.starts_with(folder) && path[folder.size()] == '/';
}

std::string rootRealPath(const FileRoot& root) {
    const std::string real = realPathOrEmpty(root.path);
    if (real.empty() || !isFolder(real)) throw DaemonError::notFound(echoed(root.path) + " is gone");
    // Looks at the whole real path, since isInsideGitFolder later judges only the components below
    // the root.
    if (hasGitComponent(real)) throw DaemonError::forbidden(echoed(root.path) + std::string(kGitFolderSentence));
    return real;
}

std::string realPathInside(const std::string& rootReal, std::string_view path) {
    // For the root "/" this gives "//etc", which realpath folds to "/etc".
    const std::string full = path.empty() ? rootReal : rootReal + "/" + std::string(path);
    const std::string real = realPathOrEmpty(full);
    if (real.empty()) {
        // A folder on the way that may not be searched, or links that lead
        // round, hide nothing that is missing: say what stopped the way.
        throwIfRefused(errno, path.empty() ? std::string_view("the root") : path);
        return {};
    }
    if (!isSameOrBelow(real, rootReal)) throw DaemonError::invalid(echoed(std::string(path)) + " is outside the root");
    // guardRelativePath saw only the names the client sent; this catches a link whose target lies
    // in a git folder.
    if (isInsideGitFolder(real, rootReal))
        throw DaemonError::forbidden((path.empty() ? std::string("the root") : std::string(path)) +
                                     std::string(kGitFolderSentence));
    return real;
}

ResolvedFile resolveFile(const FileRoot& root, std::string_view path) {
    guardRelativePath(path, false);
    std::string rootReal = rootRealPath(root);
    std::string real = realPathInside(rootReal, path);
    if (real.empty()) throw DaemonError::notFound("no file " + echoed(std::string(path)));
    if (isFolder(real)) throw DaemonError::invalid(echoed(std::string(path)) + " is a directory");
    return ResolvedFile{.root = root, .rootReal = std::move(rootReal), .path = std::move(real)};
}

bool isGitDirectory(const std::string& folder) {
    if (!isRegularFile(folder + "/HEAD")) return false;
    struct stat st {};
    // The git directory of a linked worktree has "commondir" and keeps its objects and refs
    // elsewhere, so either sign is enough.
    const bool common = ::stat((folder + "/commondir").c_str(), &st) == 0;
    if (!common && !(isFolder(folder + "/objects") && isFolder(folder + "/refs"))) return false;
    return headLooksLikeGit(folder + "/HEAD");
}

bool isInsideGitFolder(const std::string& realPath, const std::string& rootReal) {
    return isInsideGitFolder(realPath, rootReal, isFolder(realPath));
}

bool isInsideGitFolder(const std::string& realPath, const std::string& rootReal, bool realPathIsFolder) {
    if (realPath != rootReal) {
        // Skips the root and its slash: with root "/srv/a", "/srv/a/x/y" leaves "x/y". The root
        // "/" already ends in its slash.
        const std::size_t skip = rootReal.size() + (rootReal.ends_with('/') ? 0 : 1);
        if (realPath.size() > skip && hasGitComponent(std::string_view(realPath).substr(skip))) return true;
    }
    std::string folder = realPathIsFolder ? realPath : parentFolder(realPath);
    while (!folder.empty()) {
        if (!isSameOrBelow(folder, rootReal)) return false;
        if (isGitDirectory(folder)) return true;
        // The root itself has been tested by now. Stopping here also ends the walk at "/", whose
        // parentFolder is "/" again.
        if (folder == rootReal || folder == "/") return false;
        folder = parentFolder(folder);
    }
    return false;
}

std::string realPathAllowingMissing(const std::string& path) {
    if (std::string real = realPathOrEmpty(path); !real.empty()) return real;
    const std::filesystem::path tidy = std::filesystem::path(path).lexically_normal();
    std::string text = tidy.string();
    while (text.size() > 1 && text.ends_with('/')) text.pop_back();
    const auto slash = text.rfind('/');
    if (slash == std::string::npos) return text;
    const std::string folder = slash == 0 ? "/" : text.substr(0, slash);
    // With "/srv/link" leading to "/data", a missing "/srv/link/new" becomes "/data/new". A real
    // path of "/" is emptied first, so the result is "/new" and not "//new".
    if (std::string real = realPathOrEmpty(folder); !real.empty())
        return (real == "/" ? std::string() : real) + "/" + text.substr(slash + 1);
    return text;
}

}  // namespace tolvan
