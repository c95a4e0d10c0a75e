#pragma once
// The search item of a listed folder's menu: whether it offers to stop or
// to start searching the folder, and the change of the root's search scope
// that does it. The folder is named by its anchored pattern, "/" and its
// path inside the root. A folder skipped only because a folder above it is,
// or because another pattern excludes it, gets no item: changing the scope
// for it alone would not bring it back. Plain value; GUI thread or not.

#include <optional>
#include <string>

#include <QString>

namespace tolvan {
struct FileEntry;
struct SearchScope;
}  // namespace tolvan

namespace tolvan::ui {

struct SearchScopeAction {
    enum class Change {
        Exclude,        // add the pattern to the excluded list
        StopExcluding,  // remove it from the excluded list
        Include,        // remove it from the excluded list, add it to the included one
    };

    QString title;
    Change change = Change::Exclude;
    std::string pattern;

    // The item for a listed folder; none when the scope cannot change it.
    static std::optional<SearchScopeAction> of(const FileEntry& folder);
    // Applies the change to a scope as read from the box.
    void applyTo(SearchScope& scope) const;

    bool operator==(const SearchScopeAction&) const = default;
};

}  // namespace tolvan::ui
