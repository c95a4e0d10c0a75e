/*
 * Checks the report on what a search left out: the sentence given for each kind of skip, the JSON
 * form, and the choice of folders that hold the most files. The JSON is compared as exact text, so
 * the order of keys and the absence of unset fields are part of what is fixed.
 */
#include "TolvanCore/files/SearchScopeInfo.h"

#include <gtest/gtest.h>

#include "TolvanCore/json/RecordCoding.h"

namespace tolvan {
namespace {

using FolderCount = SearchScopeInfo::FolderCount;

// A missing pattern is replaced by the word "folder", and a missing label simply drops out. A kind
// that is not known still gives a sentence, without using its pattern or label.
TEST(SearchSkip, ReasonsByKind) {
    const struct {
        SearchSkip skip;
        const char* reason;
    } cases[] = {
        {{{"excluded"}, "/build", {}}, "Excluded from search"},
        {{{"gitignored"}, {}, {}}, "Gitignored, not searched"},
        {{{"standard"}, "node_modules", "npm"}, "Not searched: npm node_modules"},
        {{{"standard"}, {}, "Gradle"}, "Not searched: Gradle folder"},
        {{{"standard"}, {}, {}}, "Not searched: folder"},
        {{{"inside"}, {}, {}}, "Inside a folder that is not searched"},
        {{{"repository"}, {}, {}}, "A Git repository of its own, searched only when added as one"},
        {{{"frozen"}, "x", "y"}, "Not searched"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reason);
        EXPECT_EQ(c.skip.reason(), c.reason);
    }
}

TEST(SearchScopeInfoCoding, GoldenAndRoundTrips) {
    SearchScopeInfo bare;
    // The three fields that decoding demands are written even when empty or false; the optional
    // ones are left out until set.
    EXPECT_EQ(encodeJson(bare), R"({"scope":{},"skipped":[],"truncated":false})");

    SearchScopeInfo full;
    full.scope.gitignored = true;
    // The unknown kind has to survive the round trip unchanged, not be refused or replaced.
    full.skipped = {{"node_modules", {{"standard"}, "node_modules", "npm"}}, {"x/y", {{"newKind"}, {}, {}}}};
    full.truncated = true;
    full.files = 12;
    full.pathBytes = 300;
    full.walkMilliseconds = 4;
    // Set to false, which is not the same as unset: it appears in the text below.
    full.capped = false;
    full.heaviest = std::vector<FolderCount>{{"web", 10}};
    EXPECT_EQ(encodeJson(full),
              R"({"capped":false,"files":12,"heaviest":[{"files":10,"path":"web"}],"pathBytes":300,)"
              R"("scope":{"gitignored":true},"skipped":[{"path":"node_modules","skip":{"kind":"standard",)"
              R"("label":"npm","pattern":"node_modules"}},{"path":"x/y","skip":{"kind":"newKind"}}],)"
              R"("truncated":true,"walkMilliseconds":4})");
    for (const auto& info : {bare, full}) EXPECT_EQ(decodeJson<SearchScopeInfo>(encodeJson(info)), info);

    // Each text lacks one required field or, in the last, gives the kind as a number. Decoding
    // must throw and not fill in a default.
    for (const char* text :
         {R"({"scope":{},"skipped":[]})", R"({"scope":{},"truncated":false})", R"({"skipped":[],"truncated":false})",
          R"({"scope":{},"skipped":[{"path":"a"}],"truncated":false})",
          R"({"scope":{},"skipped":[{"path":"a","skip":{"kind":1}}],"truncated":false})"}) {
        SCOPED_TRACE(text);
        EXPECT_THROW(decodeJson<SearchScopeInfo>(text), DecodeError);
    }
}

std::vector<std::string> filesIn(const std::string& folder, int n) {
    std::vector<std::string> paths;
    for (int i = 0; i < n; ++i) paths.push_back(folder + "/f" + std::to_string(i));
    return paths;
}

// A folder counts all files below it, and gives way to a child that holds at least four fifths of
// them. With 4 of 5 files in "p/q" the child is reported; with 3 of 4, or 75 percent, "p" stays
// with its 4.
TEST(SearchScopeInfo, HeaviestFoldersReportWhereTheWeightLies) {
    const auto concat = [](std::initializer_list<std::vector<std::string>> parts) {
        std::vector<std::string> all;
        for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
        return all;
    };
    const struct {
        const char* name;
        std::vector<std::string> files;
        std::size_t limit;
        std::vector<FolderCount> expected;
    } cases[] = {
        {"one deep folder", filesIn("web/node/lib", 10), 5, {{"web/node/lib", 10}}},
        {"nested choice", concat({filesIn("a/x", 6), filesIn("a/y", 4), filesIn("b", 1)}), 5, {{"a", 10}, {"b", 1}}},
        {"fewer than the limit",
         concat({filesIn("a", 3), filesIn("b", 2), filesIn("c", 1)}),
         5,
         {{"a", 3}, {"b", 2}, {"c", 1}}},
        {"limit cuts", concat({filesIn("a", 3), filesIn("b", 2), filesIn("c", 1)}), 2, {{"a", 3}, {"b", 2}}},
        {"ties by path", concat({filesIn("b", 2), filesIn("a", 2)}), 5, {{"a", 2}, {"b", 2}}},
        {"root files count for no folder", {"top.txt", "README"}, 5, {}},
        {"four fifths exactly passes the parent over", concat({filesIn("p/q", 4), {"p/one"}}), 5, {{"p/q", 4}}},
        {"below four fifths keeps the parent", concat({filesIn("p/q", 3), {"p/one"}}), 5, {{"p", 4}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The order is part of the result: largest count first, equal counts by path, and the
        // limit cuts from the end.
        EXPECT_EQ(SearchScopeInfo::heaviestFolders(c.files, c.limit), c.expected);
    }
}

}  // namespace
}  // namespace tolvan
