/*
 * Settles for one folder whether a walk searches it, passes through it or skips it. The
 * constructor normalises the scope's patterns once, and the decisions compare root-relative paths
 * with them in a fixed order: a skipped parent, excluded, included, then the parent's carried
 * reason, the gitignored set and the default rows. The two-argument decision relies on the
 * parent's answer, so folders must be taken from the root down; the one-argument form replays that
 * descent for a single path.
 */
#include "TolvanCore/files/SearchFilter.h"

#include <algorithm>

namespace tolvan {
namespace {

std::vector<std::string> normalizedPatterns(const std::optional<std::vector<std::string>>& patterns) {
    std::vector<std::string> out;
    if (!patterns) return out;
    for (const auto& pattern : *patterns)
        if (std::string normalized = SearchScope::normalizedPattern(pattern); !normalized.empty())
            out.push_back(std::move(normalized));
    return out;
}

// `path` is `tail` or ends with "/" followed by it.
bool endsWithComponents(std::string_view path, std::string_view tail) {
    // The "/" test keeps a name whole: "src/build" matches "build" because the character at 9 - 5
    // - 1 = 3 is "/", while "prebuild" does not. The size test comes first so that the index
    // cannot go below zero.
    return path == tail ||
           (path.size() > tail.size() && path.ends_with(tail) && path[path.size() - tail.size() - 1] == '/');
}

SearchSkip skipOfKind(std::string_view kind) { return SearchSkip{SearchSkipKind{std::string(kind)}, {}, {}}; }

}  // namespace

SearchFilter::SearchFilter(SearchScope scope, PathSet ignored, MarkerCheck marker)
    : scope_(std::move(scope)), marker_(std::move(marker)) {
    // With gitignored folders searched the set stays empty, so the lookup in decision finds
    // nothing; an absent flag counts as false.
    if (scope_.gitignored != true) ignored_ = std::move(ignored);
    excluded_ = normalizedPatterns(scope_.excluded);
    included_ = normalizedPatterns(scope_.included);
    // Bare names are left out since they may match at any depth, and so cannot tell which skipped
    // folders lead to them.
    for (const auto& pattern : included_)
        if (pattern.find('/') != std::string::npos)
            includedPaths_.push_back(pattern.starts_with('/') ? pattern.substr(1) : pattern);
}

bool SearchFilter::matches(std::string_view pattern, std::string_view path) {
    if (pattern.starts_with('/')) return path == pattern.substr(1);
    if (pattern.find('/') != std::string_view::npos) return path == pattern;
    return endsWithComponents(path, pattern);
}

const SearchDefault* SearchFilter::defaultMatch(std::string_view path) const {
    for (const SearchDefault& row : SearchDefaults::all()) {
        if (!endsWithComponents(path, row.pattern)) continue;
        // For "web/var/cache" and a row "var/cache" the base is the first 13 - 9 - 1 = 3
        // characters, "web".
        const std::string_view base = path.size() == row.pattern.size()
                                          ? std::string_view()
                                          : path.substr(0, path.size() - row.pattern.size() - 1);
        if (row.markers.empty()) return &row;
        // Without a marker check, rows that need confirmation never match.
        if (!marker_) continue;
        for (const auto& marker : row.markers)
            if (marker_(base, marker)) return &row;
    }
    return nullptr;
}

SearchFilter::Decision SearchFilter::decision(std::string_view path, const Decision& parent) const {
    if (parent.isSkip()) return Decision::skipped(skipOfKind(SearchSkipKind::kInside));
    // An excluded folder is skipped even with included folders below it.
    for (const auto& pattern : excluded_)
        if (matches(pattern, path))
            return Decision::skipped(SearchSkip{{std::string(SearchSkipKind::kExcluded)}, pattern, {}});
    for (const auto& pattern : included_)
        if (matches(pattern, path)) return Decision::walk();

    SearchSkip reason;
    // Below a passed-through folder nothing is searched unless an included pattern matches, even a
    // folder that no ignore rule or default row names.
    if (parent.isThrough()) {
        reason = parent.skip;  // the enclosing folder's reason carries down
    } else if (ignored_.find(path) != ignored_.end()) {
        reason = skipOfKind(SearchSkipKind::kGitignored);
    } else if (const SearchDefault* row = defaultMatch(path)) {
        reason = SearchSkip{{std::string(SearchSkipKind::kStandard)}, row->pattern, row->label};
    } else {
        return Decision::walk();
    }
    // With "vendor/lib/src" included and "vendor" gitignored, "vendor" and "vendor/lib" are passed
    // through, while "vendor/other" is skipped.
    const bool leadsToIncluded = std::any_of(includedPaths_.begin(), includedPaths_.end(), [&](const std::string& p) {
        return p.size() > path.size() && p.starts_with(path) && p[path.size()] == '/';
    });
    return leadsToIncluded ? Decision::through(std::move(reason)) : Decision::skipped(std::move(reason));
}

SearchFilter::Decision SearchFilter::decision(std::string_view path) const {
    Decision current = Decision::walk();
    std::string prefix;  // the components so far, empty ones dropped
    // An empty path adds no component and so keeps the root's Walk.
    for (std::size_t at = 0; at <= path.size();) {
        std::size_t next = path.find('/', at);
        if (next == std::string_view::npos) next = path.size();
        if (next > at) {
            if (!prefix.empty()) prefix += '/';
            prefix.append(path.substr(at, next - at));
            Decision answer = decision(prefix, current);
            if (answer.isSkip())
                return prefix == path ? answer : Decision::skipped(skipOfKind(SearchSkipKind::kInside));
            current = std::move(answer);
        }
        at = next + 1;
    }
    return current;
}

}  // namespace tolvan
