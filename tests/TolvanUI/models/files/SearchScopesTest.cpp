/*
 * Drives the reading and writing of a root's search scope through the file tree, against a
 * scripted box that remembers the last scope put. A change runs as a read, a write and then a
 * fresh listing of the folders already read, and a repository shares its scope with its worktrees.
 * Where listings are counted, the calls of the setup are cleared first, so that the recorded ones
 * belong to the change alone.
 */
#include "TolvanUI/models/files/SearchScopes.h"

#include <algorithm>

#include <gtest/gtest.h>

#include "TolvanCore/files/SearchScope.h"
#include "TolvanUI/models/banners/Banners.h"
#include "TolvanUI/models/files/SearchScopeAction.h"
#include "tests/TolvanUI/models/files/FileTreeTestAreas.h"

namespace tolvan::ui::testing {
namespace {

using tolvan::testing::FakeFailure;

// The box keeps one scope per scope key; each GET answers what was last put.
struct SearchScopesBox {
    // Both handlers hold this object's address, so it must stay in place and alive while scope
    // calls can still run.
    explicit SearchScopesBox(FileTreeTestAreas& w) {
        w.h.client->respondAlways("searchScope", [this](const tolvan::testing::FakeCall&) {
            SearchScopeInfo info;
            info.scope = stored;
            return info;
        });
        w.h.client->respondAlways("setSearchScope", [this](const tolvan::testing::FakeCall& call) {
            // Argument 0, the root, is ignored: a write for any root replaces the one stored
            // scope.
            stored = call.args[1].get<SearchScope>();
            SearchScopeInfo info;
            info.scope = stored;
            return info;
        });
    }
    SearchScope stored = SearchScope::make(false, {"/tmp"}, {});
};

TEST(SearchScopes, AChangeReadsTheScopeWritesItAndRereadsTheListingsOfThatScope) {
    FileTreeTestAreas w;
    SearchScopesBox box(w);
    // Makes api's top folder and src known to the tree; web's top folder is read as well, to show
    // that a change in api leaves it alone.
    for (const char* dir : {"", "src"}) w.read("api", dir);
    w.read("web", "");
    w.h.client->clearCalls();
    auto change = [](FileTree& t, const char* pattern) {
        const SearchScopeAction action{QString(), SearchScopeAction::Change::Exclude, pattern};
        return t.scopes().updateSearchScope("api", [action](SearchScope& s) { action.applyTo(s); });
    };
    // Two changes at once: the second reads what the first wrote.
    auto first = change(w.tree(), "/src");
    // Started before the first has finished. If both read the scope up front, the second would
    // write /tmp and /docs and lose /src.
    auto second = change(w.tree(), "/docs");
    w.h.drain();
    w.h.drain();
    EXPECT_EQ(box.stored.excludedPatterns(), (std::vector<std::string>{"/tmp", "/src", "/docs"}));
    std::vector<std::string> order;
    for (const auto& call : w.h.client->calls())
        if (call.op == "searchScope" || call.op == "setSearchScope") order.push_back(call.op);
    EXPECT_EQ(order, (std::vector<std::string>{"searchScope", "setSearchScope", "searchScope", "setSearchScope"}));
    ASSERT_TRUE(w.tree().scopes().searchScopes().contains("api"));
    EXPECT_EQ(w.tree().scopes().searchScopes().at("api").scope, box.stored);
    // Only api's listings were read again, once per change.
    std::vector<std::string> reads = w.reads();
    // Sorted because the order of the rereads is not part of the check. Two folders times two
    // changes make four.
    std::sort(reads.begin(), reads.end());
    EXPECT_EQ(reads, (std::vector<std::string>{"api:", "api:", "api:src", "api:src"}));

    // A refused write is reported; nothing is read again.
    w.h.client->clearCalls();
    // The failure takes the place of the scripted answer, so the stored scope keeps its three
    // patterns.
    w.h.client->fail("setSearchScope", FakeFailure::Busy);
    w.h.run(change(w.tree(), "/x"));
    EXPECT_TRUE(w.areas.banners().errorBanner().has_value());
    EXPECT_TRUE(w.reads().empty());
    EXPECT_EQ(box.stored.excludedPatterns().size(), 3u);
}

TEST(SearchScopes, AWorktreeRootSharesItsRepositorysScopeAndRereadsTheListingsOfBoth) {
    FileTreeTestAreas w;
    SearchScopesBox box(w);
    w.disk[{"api--fix", ""}] = {};
    w.read("api", "");
    w.read("api--fix", "");
    w.read("web", "");
    w.h.client->clearCalls();
    w.h.run(w.tree().scopes().updateSearchScope("api--fix", [](SearchScope& s) { s.exclude("/gen"); }));
    // The write names the root it was asked for, although its answer then holds for the whole
    // repository.
    EXPECT_EQ(w.h.client->calls("setSearchScope").front().args[0], "api--fix");
    ASSERT_TRUE(w.tree().scopes().searchScopeInfo("api"));
    EXPECT_EQ(w.tree().scopes().searchScopeInfo("api")->scope, box.stored);
    // No call was made for api--other; it finds the same answer because the scope is shared.
    EXPECT_EQ(w.tree().scopes().searchScopeInfo("api--other"), w.tree().scopes().searchScopeInfo("api"));
    std::vector<std::string> reads = w.reads();
    // A hyphen sorts before a colon, so "api--fix:" comes ahead of "api:".
    std::sort(reads.begin(), reads.end());
    EXPECT_EQ(reads, (std::vector<std::string>{"api--fix:", "api:"}));
}

TEST(SearchScopes, LoadingStoresTheAnswerAndABoxWithoutScopesLeavesItBlankQuietly) {
    struct Case {
        const char* what;
        std::optional<APIError> failure;
        bool kept;  // the earlier answer stays
        bool error;
    };
    const Case cases[] = {
        {"answered", std::nullopt, true, false},
        {"unsupported: cleared, no message", APIError("unsupported", "no scope routes"), false, false},
        {"another failure: reported, kept", APIError("unreachable", "the box did not answer"), true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FileTreeTestAreas w;
        SearchScopesBox box(w);
        // This first load, through the worktree, leaves an answer in the shared scope, which the
        // second load below then replaces, clears or keeps.
        w.h.run(w.tree().scopes().loadSearchScope("api--fix"));
        EXPECT_EQ(w.h.client->calls("searchScope").front().args[0], "api--fix");
        ASSERT_TRUE(w.tree().scopes().searchScopeInfo("api"));
        // The failure meets the next read only, so the load at the end of the loop is answered
        // again.
        if (c.failure) w.h.client->fail("searchScope", *c.failure);
        w.h.run(w.tree().scopes().loadSearchScope("api"));
        EXPECT_EQ(w.tree().scopes().searchScopeInfo("api").has_value(), c.kept);
        EXPECT_EQ(w.areas.banners().errorBanner().has_value(), c.error);
        // The pane says a box cannot set the scope instead of loading for ever.
        const bool unsupported = c.failure && c.failure->code == "unsupported";
        EXPECT_EQ(w.tree().scopes().unsupported("api--fix"), unsupported);
        // A load that is answered has to lift the unsupported mark set by an earlier one.
        w.h.run(w.tree().scopes().loadSearchScope("api"));
        EXPECT_FALSE(w.tree().scopes().unsupported("api"));
    }
}

}  // namespace
}  // namespace tolvan::ui::testing
