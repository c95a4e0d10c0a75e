#pragma once
// The walk of a full build: answers exactly what FileIndexWalk::walk answers
// with the final filter, but lists the folders on several threads, starting
// before git has said which folders it ignores. Until then the threads go
// wherever the scope and the defaults let a walk go (never fewer folders
// than the final filter enters); once git has answered they leave its
// folders alone. Each folder is watched, when a watcher is given, before it
// is read, so nothing that changes during the walk goes unseen. The files'
// finder candidates are prepared by the same threads. Then the depth-first
// walk runs over the listings in memory, reading only what the threads did
// not. One call at a time per object; the threads end before run returns.

#include <cstddef>
#include <functional>
#include <set>
#include <stop_token>
#include <string>
#include <vector>

#include "TolvanCore/files/SearchScope.h"
#include "TolvanCore/files/SearchScopeInfo.h"
#include "TolvanDaemon/files/FileIndex.h"

namespace tolvan {

class RootWatcher;

class BuildWalk {
public:
    struct Result {
        FileIndex::Candidates paths;  // in walk order, at most the limit
        std::vector<SearchScopeInfo::SkippedFolder> skipped;
        std::set<std::string> ignored;  // git's answer
        // The files taken from each folder below the root that gave some,
        // in walk order.
        std::vector<SearchScopeInfo::FolderCount> folderFiles;
        std::set<std::string> gitignores;  // the ".gitignore" files among `paths`
        bool watchLimit = false;           // the kernel's watch limit ran out on the way
        // The folders below the root that held a repository or were a git
        // folder, which the walk watched before it could know.
        std::vector<std::string> repositories;
    };

    // `ignored` blocks until git's folders are known; it runs on the
    // calling thread while the others list. Null for a folder root, whose
    // walk then lists on every usable processor. `watcher`
    // (may be null) watches the root only so far. `threads` 0: one per
    // processor the process may use, less the one waiting on git.
    static Result run(const std::string& rootReal, const SearchScope& scope,
                      const std::function<std::set<std::string>()>& ignored, RootWatcher* watcher, std::size_t limit,
                      std::stop_token stop = {}, unsigned threads = 0);
};

}  // namespace tolvan
