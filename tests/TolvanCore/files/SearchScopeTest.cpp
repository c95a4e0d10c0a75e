/*
 * Pins the JSON form and the pattern rules of a search scope. The coding and equality keep an
 * absent value apart from an empty list and from false, while the factory folds those into
 * absence. Exclude and include normalize a pattern and move it between two lists, ignoring one
 * that normalizes to nothing, whereas removal compares the text as given.
 */
#include "TolvanCore/files/SearchScope.h"

#include <gtest/gtest.h>

#include "TolvanCore/json/RecordCoding.h"

namespace tolvan {
namespace {

using Patterns = std::optional<std::vector<std::string>>;

TEST(SearchScopeCoding, GoldenAndRoundTrips) {
    const SearchScope full{true, std::vector<std::string>{"/build", "gen"}, std::vector<std::string>{"vendor/lib"}};
    // The golden text fixes the key order as well, which is alphabetical and not the order of the
    // initializer above.
    EXPECT_EQ(encodeJson(full), R"({"excluded":["/build","gen"],"gitignored":true,"included":["vendor/lib"]})");
    const SearchScope values[] = {
        {},
        full,
        {false, std::vector<std::string>{}, {}},  // an empty list is not an absent one
        {{}, {}, std::vector<std::string>{"x"}},
    };
    for (const auto& scope : values) {
        SCOPED_TRACE(encodeJson(scope));
        EXPECT_EQ(decodeJson<SearchScope>(encodeJson(scope)), scope);
    }
    EXPECT_THROW(decodeJson<SearchScope>(R"({"excluded":"gen"})"), DecodeError);
}

TEST(SearchScope, MadeFromNothingIsTheEmptyScope) {
    const SearchScope empty = SearchScope::make(false, {}, {});
    // The factory stores false and empty lists as absent fields, so no key is written. A scope
    // built directly, or read from text, keeps them.
    EXPECT_EQ(encodeJson(empty), "{}");
    EXPECT_EQ(decodeJson<SearchScope>("{}"), empty);
    EXPECT_NE(decodeJson<SearchScope>(R"({"gitignored":false})"), empty);  // false is not absent
    EXPECT_EQ(SearchScope::make(true, {"a"}, {}), (SearchScope{true, std::vector<std::string>{"a"}, {}}));
    EXPECT_TRUE(empty.excludedPatterns().empty());
}

TEST(SearchScope, NormalizesPatterns) {
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"  ./src/gen/ \n", "src/gen"},
        {"/build/", "/build"},
        {"././x", "x"},
        {"/", ""},
        {"   ", ""},
        {"a//", "a"},
        {"node_modules", "node_modules"},
        // Pasted patterns bring Unicode spaces along: no-break and ideographic.
        {"\xC2\xA0./src/gen/\xE3\x80\x80", "src/gen"},
        {"\t/build\xE2\x80\xA8", "/build"},
    };
    // A leading slash survives and trailing ones go, so "/build/" becomes "/build", but a lone "/"
    // leaves nothing. Repeated "./" prefixes are all cut.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(SearchScope::normalizedPattern(c.in), c.out);
    }
    EXPECT_EQ(SearchScope::anchoredPattern("web/dist"), "/web/dist");
}

TEST(SearchScope, ExcludeAndIncludeMovePatterns) {
    SearchScope scope{{}, {}, std::vector<std::string>{"node_modules"}};
    // The trailing slash is cut first, which is why this finds the included "node_modules". The
    // list it empties becomes absent, not an empty list.
    scope.exclude("node_modules/");
    EXPECT_EQ(scope.included, Patterns{});
    EXPECT_EQ(scope.excluded, Patterns(std::vector<std::string>{"node_modules"}));
    const SearchScope once = scope;
    scope.exclude("node_modules");
    EXPECT_EQ(scope, once);

    for (const char* empty : {"/", "  "}) {
        SCOPED_TRACE(empty);
        scope.exclude(empty);
        scope.include(empty, true);
        EXPECT_EQ(scope, once);
    }

    SearchScope untouched;
    untouched.include("gen", false);  // not excluded, not listed: nothing changes
    EXPECT_EQ(untouched, SearchScope{});

    scope.include("./node_modules", true);
    EXPECT_EQ(scope.excluded, Patterns{});
    EXPECT_EQ(scope.included, Patterns(std::vector<std::string>{"node_modules"}));

    // Built directly, a scope may hold one pattern in both lists, and removal must clear it from
    // both.
    SearchScope both{{}, std::vector<std::string>{"/a", "b"}, std::vector<std::string>{"/a"}};
    both.remove("/a");
    EXPECT_EQ(both, (SearchScope{{}, std::vector<std::string>{"b"}, {}}));
    both.remove("b/");  // removal does not normalise
    EXPECT_EQ(both.excludedPatterns(), std::vector<std::string>{"b"});
}

}  // namespace
}  // namespace tolvan
