#pragma once
// The folder filter of one walk, rescan or listing of a root: the root's
// search filter over its scope and gitignored folders, with a marker check
// that looks at the root's real folder and remembers its answers for the
// filter's lifetime (copies share them). Immutable once built; any thread.

#include <memory>
#include <set>
#include <string>

#include "TolvanCore/files/SearchScope.h"
#include "TolvanCore/files/SearchSkip.h"

namespace tolvan {

class SearchFilter;

class FolderFilter {
public:
    enum class Kind { Skip, Through, Walk };
    struct Decision {
        Kind kind = Kind::Walk;
        SearchSkip skip;  // why the folder is skipped or only passed through
        bool operator==(const Decision&) const = default;
    };

    FolderFilter(const SearchScope& scope, std::set<std::string> ignored, std::string rootReal);
    ~FolderFilter();
    FolderFilter(const FolderFilter&);
    FolderFilter& operator=(const FolderFilter&);

    // A subfolder given its parent's decision.
    Decision decide(const std::string& path, const Decision& parent) const;
    // Any root-relative path, worked out from the root down.
    Decision decideForPath(const std::string& path) const;
    // The same filter with more gitignored folders (sharing the marker answers).
    FolderFilter withIgnored(const std::set<std::string>& more) const;

    // Whether a marker is present in `folder` (root-relative): "*.x" names a
    // file of the folder ending in ".x", anything else a path that exists.
    static bool hasMarker(const std::string& rootReal, const std::string& folder, const std::string& marker);

    struct Shared;

private:
    std::shared_ptr<Shared> shared_;
    std::shared_ptr<const SearchFilter> filter_;
};

}  // namespace tolvan
