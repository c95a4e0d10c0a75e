/*
 * Works from a set of candidate folders, seeded with the parents of the removed paths: each round
 * takes one out and tries rmdir on it, and a success puts that folder's own parent in.
 */
#include "TolvanDaemon/git/EmptiedFolders.h"

#include <unistd.h>

#include <algorithm>
#include <set>
#include <string_view>

namespace tolvan {
namespace {

// The relative path without its last part; "" for a name at the top.
std::string parentFolder(std::string_view path) {
    while (!path.empty() && path.back() == '/') path.remove_suffix(1);
    const std::size_t slash = path.rfind('/');
    if (slash == std::string_view::npos) return {};
    std::string_view parent = path.substr(0, slash);
    while (!parent.empty() && parent.back() == '/') parent.remove_suffix(1);
    return std::string(parent);
}

// Counts names, not slashes, so "a//b/" gives 2 just as "a/b" does.
std::size_t depthOf(const std::string& folder) {
    std::size_t parts = 0;
    bool inPart = false;
    for (char c : folder) {
        if (c == '/') {
            inPart = false;
        } else if (!inPart) {
            inPart = true;
            ++parts;
        }
    }
    return parts;
}

}  // namespace

void removeEmptiedFolders(const std::vector<std::string>& removed, const std::filesystem::path& root) {
    std::set<std::string> pending;
    for (const std::string& path : removed)
        if (std::string parent = parentFolder(path); !parent.empty()) pending.insert(std::move(parent));

    while (!pending.empty()) {
        // With "a" and "a/b" pending, "a/b" goes first, so "a" is tried once its listed subfolders
        // are gone.
        const auto deepest = std::max_element(pending.begin(), pending.end(),
                                              [](const auto& a, const auto& b) { return depthOf(a) < depthOf(b); });
        // Copied because the erase destroys the string the iterator points to.
        const std::string folder = *deepest;
        pending.erase(deepest);
        // rmdir removes only an empty folder: one that still holds anything stays.
        if (::rmdir((root / folder).c_str()) != 0) continue;
        // A top-level folder has an empty parent, which ends the climb below the root.
        if (std::string parent = parentFolder(folder); !parent.empty()) pending.insert(std::move(parent));
    }
}

}  // namespace tolvan
