/*
 * Moves an unreadable file to a free name beside it by trying numbered names in turn; each try
 * checks and claims the name in one system call, so a name taken meanwhile just leads to the next.
 */
#include "TolvanDaemon/box/CorruptFile.h"

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <system_error>

namespace tolvan {
namespace {

// Renames only when nothing is at `to`; false when something is.
bool renameWithoutReplacing(const std::filesystem::path& from, const std::filesystem::path& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
    if (errno == EEXIST) return false;
    // Only these two errors reach the link() fallback; others, such as a missing source or denied
    // permission, throw at once.
    if (errno != EINVAL && errno != ENOSYS)
        throw std::system_error(errno, std::generic_category(), "cannot move aside " + from.string());
    // File systems without RENAME_NOREPLACE: link() refuses an existing name too.
    if (::link(from.c_str(), to.c_str()) != 0) {
        if (errno == EEXIST) return false;
        throw std::system_error(errno, std::generic_category(), "cannot move aside " + from.string());
    }
    ::unlink(from.c_str());
    return true;
}

}  // namespace

std::filesystem::path moveCorruptFileAside(const std::filesystem::path& file) {
    for (int n = 1; n < 10000; ++n) {
        std::filesystem::path target = file;
        // Appends to the whole file name, so "a.json" becomes "a.json.corrupt", then
        // "a.json.corrupt-2", in the same folder.
        target += n == 1 ? ".corrupt" : ".corrupt-" + std::to_string(n);
        if (renameWithoutReplacing(file, target)) return target;
    }
    throw std::system_error(EEXIST, std::generic_category(), "cannot move aside " + file.string());
}

}  // namespace tolvan
