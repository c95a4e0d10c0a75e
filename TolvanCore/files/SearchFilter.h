#pragma once
// Decides, folder by folder, whether a walk of a file root searches a folder,
// only passes through it to reach included folders below, or skips it, and
// why. Built once per walk or listing from the root's scope, the folders git
// ignores and the caller's marker check, then only read: any thread, as long
// as the marker check is safe there. The only disk access is that check.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "TolvanCore/files/SearchDefault.h"
#include "TolvanCore/files/SearchScope.h"
#include "TolvanCore/files/SearchSkip.h"

namespace tolvan {

// What a walk does with one folder.
struct SearchDecision {
    enum class Kind {
        Skip,     // neither searches its files nor enters it
        Through,  // enters it for included folders below, does not search its own files
        Walk,     // searches its files and enters its subfolders
    };

    Kind kind = Kind::Walk;
    SearchSkip skip;  // why the folder itself is not searched; empty for Walk

    static SearchDecision walk() { return {}; }
    static SearchDecision skipped(SearchSkip why) { return {Kind::Skip, std::move(why)}; }
    static SearchDecision through(SearchSkip why) { return {Kind::Through, std::move(why)}; }

    bool isSkip() const { return kind == Kind::Skip; }
    bool isThrough() const { return kind == Kind::Through; }
    bool isWalk() const { return kind == Kind::Walk; }

    bool operator==(const SearchDecision&) const = default;
};

class SearchFilter {
public:
    using Decision = SearchDecision;

    struct PathHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view path) const { return std::hash<std::string_view>{}(path); }
    };
    // Root-relative folder paths, looked up without copying.
    using PathSet = std::unordered_set<std::string, PathHash, std::equal_to<>>;

    // Given the base folder (the folder holding the matched folder; empty for
    // the root) and one marker, whether the marker is present there.
    using MarkerCheck = std::function<bool(std::string_view base, std::string_view marker)>;

    // `ignored`: the root's gitignored folders; not used when the scope
    // searches gitignored folders.
    SearchFilter(SearchScope scope, PathSet ignored, MarkerCheck marker);

    // Whether a normalised scope pattern names the folder at `path`: "/x"
    // and "a/b" name one root-relative path, a bare name every folder so
    // named. Exact and case-sensitive, no wildcards.
    static bool matches(std::string_view pattern, std::string_view path);

    // The default row that leaves the folder out, or none.
    const SearchDefault* defaultMatch(std::string_view path) const;

    // The decision for one folder given the one made for the folder that
    // holds it; a walk starts with Walk for the root.
    Decision decision(std::string_view path, const Decision& parent) const;

    // The decision for any root-relative path, worked out from the root
    // down; a path inside a skipped folder is "inside".
    Decision decision(std::string_view path) const;

    const SearchScope& scope() const { return scope_; }
    const PathSet& ignored() const { return ignored_; }
    const std::vector<std::string>& excluded() const { return excluded_; }
    const std::vector<std::string>& included() const { return included_; }
    // Included patterns holding a "/", without a leading "/".
    const std::vector<std::string>& includedPaths() const { return includedPaths_; }

private:
    SearchScope scope_;
    PathSet ignored_;
    MarkerCheck marker_;
    std::vector<std::string> excluded_;
    std::vector<std::string> included_;
    std::vector<std::string> includedPaths_;
};

}  // namespace tolvan
