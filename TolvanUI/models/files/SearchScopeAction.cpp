/*
 * Maps the not-searched mark of a listed folder to at most one menu item, and replays that item's
 * change on a scope. The pattern fixed in `of` is the one `applyTo` hands over.
 */
#include "TolvanUI/models/files/SearchScopeAction.h"

#include "TolvanCore/files/FileEntry.h"
#include "TolvanCore/files/SearchScope.h"

namespace tolvan::ui {

std::optional<SearchScopeAction> SearchScopeAction::of(const FileEntry& folder) {
    const std::string pattern = SearchScope::anchoredPattern(folder.path);
    if (!folder.notSearched) return SearchScopeAction{QStringLiteral("Exclude from Search"), Change::Exclude, pattern};
    const SearchSkip& skip = *folder.notSearched;
    const std::string& kind = skip.kind.rawValue;
    // For a folder src/gen the item appears only if the recorded pattern normalizes to /src/gen; a
    // missing pattern gives none.
    if (kind == SearchSkipKind::kExcluded) {
        // Only the folder's own exclusion can be taken back from here.
        if (!skip.pattern || SearchScope::normalizedPattern(*skip.pattern) != pattern) return std::nullopt;
        return SearchScopeAction{QStringLiteral("Include in Search"), Change::StopExcluding, pattern};
    }
    if (kind == SearchSkipKind::kGitignored || kind == SearchSkipKind::kStandard)
        return SearchScopeAction{QStringLiteral("Include in Search"), Change::Include, pattern};
    // The kind is a plain string, so a value not named above also ends here, without an item.
    return std::nullopt;
}

void SearchScopeAction::applyTo(SearchScope& scope) const {
    switch (change) {
        case Change::Exclude: scope.exclude(pattern); break;
        case Change::StopExcluding: scope.include(pattern, false); break;
        case Change::Include: scope.include(pattern, true); break;
    }
}

}  // namespace tolvan::ui
