/*
 * Checks how a folder's reason for being skipped by search turns into the one menu item that
 * changes it, and how applying such an item edits a search scope. The first test builds folders
 * with the two helpers and compares the item offered. The second applies hand-made actions to one
 * scope in sequence, so each step starts from the lists that the step before it left.
 */
#include "TolvanUI/models/files/SearchScopeAction.h"

#include <gtest/gtest.h>

#include "TolvanCore/files/FileEntry.h"
#include "TolvanCore/files/SearchScope.h"
#include "TolvanCore/files/SearchSkip.h"

namespace tolvan::ui::testing {
namespace {

FileEntry scopeFolder(const std::string& path, std::optional<SearchSkip> skip = std::nullopt) {
    FileEntry e;
    e.path = path;
    // The name is the part after the last slash: "build/out" gives "out", and "vendor", with no
    // slash, stays whole.
    e.name = path.substr(path.rfind('/') == std::string::npos ? 0 : path.rfind('/') + 1);
    e.isDirectory = true;
    e.notSearched = std::move(skip);
    return e;
}

// The kind is free text, so a test can pass one the program does not know, such as "later".
SearchSkip scopeSkip(const char* kind, std::optional<std::string> pattern = std::nullopt) {
    return SearchSkip{SearchSkipKind{kind}, std::move(pattern), std::nullopt};
}

TEST(SearchScopeAction, TheItemFollowsWhySearchSkipsTheFolder) {
    using Change = SearchScopeAction::Change;
    const struct Case {
        const char* name;
        FileEntry folder;
        // Empty where no item may be offered. Otherwise label, change and path are compared
        // together, and the path gains a leading slash: "src/gen" must come back as "/src/gen".
        std::optional<SearchScopeAction> item;
    } cases[] = {
        {"a searched folder can be excluded", scopeFolder("src/gen"),
         SearchScopeAction{QStringLiteral("Exclude from Search"), Change::Exclude, "/src/gen"}},
        {"its own exclusion is taken back", scopeFolder("vendor", scopeSkip("excluded", "/vendor/")),
         SearchScopeAction{QStringLiteral("Include in Search"), Change::StopExcluding, "/vendor"}},
        {"another pattern's exclusion cannot be changed from here",
         scopeFolder("vendor", scopeSkip("excluded", "vendor/**")), std::nullopt},
        {"an exclusion without a pattern neither", scopeFolder("vendor", scopeSkip("excluded")), std::nullopt},
        {"a gitignored folder is listed as included", scopeFolder("build", scopeSkip("gitignored")),
         SearchScopeAction{QStringLiteral("Include in Search"), Change::Include, "/build"}},
        {"so is a standard skip", scopeFolder("node_modules", scopeSkip("standard", "node_modules")),
         SearchScopeAction{QStringLiteral("Include in Search"), Change::Include, "/node_modules"}},
        {"a folder inside a skipped one gets nothing", scopeFolder("build/out", scopeSkip("inside")), std::nullopt},
        {"a kind this program does not know gets nothing", scopeFolder("x", scopeSkip("later")), std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SearchScopeAction::of(c.folder), c.item);
    }
}

TEST(SearchScopeAction, ChangesTheScopeWithoutDuplicates) {
    SearchScope scope = SearchScope::make(false, {"/vendor", "/tmp"}, {"/build"});
    // The path is on the list already, so the list must keep its two entries in their order.
    SearchScopeAction{QString(), SearchScopeAction::Change::Exclude, "/vendor"}.applyTo(scope);
    EXPECT_EQ(scope.excludedPatterns(), (std::vector<std::string>{"/vendor", "/tmp"}));
    SearchScopeAction{QString(), SearchScopeAction::Change::StopExcluding, "/vendor"}.applyTo(scope);
    EXPECT_EQ(scope.excludedPatterns(), (std::vector<std::string>{"/tmp"}));
    EXPECT_EQ(scope.includedPatterns(), (std::vector<std::string>{"/build"}));
    // Including /tmp has to take it off the excluded list too, or the same path would stand in
    // both.
    SearchScopeAction{QString(), SearchScopeAction::Change::Include, "/tmp"}.applyTo(scope);
    EXPECT_TRUE(scope.excludedPatterns().empty());
    EXPECT_EQ(scope.includedPatterns(), (std::vector<std::string>{"/build", "/tmp"}));
}

}  // namespace
}  // namespace tolvan::ui::testing
