#pragma once
// The file index's side on the disk: listing one folder, the depth-first
// walk with its cap, the walk below one folder, and the incremental rescan
// of changed folders. They read only their arguments and the disk, on the
// caller's thread; the file service's listing and the full build's walk
// share them.

#include <cstddef>
#include <functional>
#include <optional>
#include <set>
#include <stop_token>
#include <string>
#include <vector>

#include "TolvanCore/files/SearchScopeInfo.h"

namespace tolvan {

class FolderFilter;

class FileIndexWalk {
public:
    FileIndexWalk() = delete;

    // A rescan's answer: the files that came and went, those whose folder
    // changed, and the folders git ignores now.
    struct Update {
        std::vector<std::string> added;
        std::vector<std::string> removed;
        std::vector<std::string> touched;
        std::set<std::string> ignored;
        bool operator==(const Update&) const = default;
    };
    struct Listing {
        std::vector<std::string> files;
        std::vector<std::string> folders;
        bool holdsGit = false;
    };

    static std::optional<Listing> listFolder(const std::string& rootReal, const std::string& folder);
    static std::vector<std::string> walk(const std::string& rootReal, const FolderFilter& filter, std::size_t limit,
                                         std::vector<SearchScopeInfo::SkippedFolder>& skipped,
                                         std::stop_token stop = {});
    // The same walk handing each folder's files to `take` as one batch, in
    // walk order, as soon as the folder is listed; answers the files taken.
    using FileBatches = std::function<void(std::vector<std::string>&& files)>;
    static std::size_t walk(const std::string& rootReal, const FolderFilter& filter, std::size_t limit,
                            std::vector<SearchScopeInfo::SkippedFolder>& skipped, const FileBatches& take,
                            std::stop_token stop = {});
    static void walkBelow(const std::string& rootReal, const std::string& folder, const FolderFilter& filter,
                          std::size_t limit, std::vector<std::string>& files);
    static Update rescanFolders(
        const std::string& rootReal, const std::vector<std::string>& old, const std::set<std::string>& dirs,
        const std::set<std::string>& recursive, const FolderFilter& filter, std::size_t limit,
        const std::function<std::set<std::string>(const std::vector<std::string>&)>& checkIgnored);
};

}  // namespace tolvan
