/*
 * Checks how candidate definitions of a name are filtered, ordered and cut to a limit.
 * rankDefinitions() drops hits whose name doesn't match, puts the rest into tiers by access,
 * receiver and kind, and settles equals by nearness to the asking file and then by path length.
 * When the receiver is a known type, the best tier can push out the others altogether. The types
 * of the asking file and a map from type to parent are passed in, so the tests need no index. The
 * remaining tests take the parts by themselves: name matching, the walk up the parents, kind
 * weights and the score of a symbol search.
 */
#include "TolvanCore/symbols/SymbolRanker.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace tolvan {
namespace {

// Root, column and signature are the same for all hits made here, so they can't influence an
// order. The line differs only where a test passes one.
SymbolHit hit(std::string path, std::string name, SymbolKind kind, std::optional<std::string> container,
              std::int64_t line = 1) {
    return SymbolHit{"r", std::move(path), std::move(name), kind, line, 0, std::move(container), ""};
}

// Line and column stay unset: the order under test comes from access, receiver and path.
SymbolContext context(SymbolAccess access, std::optional<std::string> receiver,
                      std::optional<std::string> path = std::nullopt) {
    SymbolContext c;
    c.access = access;
    c.receiver = std::move(receiver);
    c.path = std::move(path);
    return c;
}

// "path:container" of each hit, in order.
std::vector<std::string> order(const std::vector<SymbolHit>& hits) {
    // Two hits in one file and container give the same text, so a test that must tell them apart
    // has to compare another field, as TiesAndLimits does with the line.
    std::vector<std::string> out;
    for (const auto& h : hits) out.push_back(h.path + ":" + h.container.value_or("-"));
    return out;
}

TEST(SymbolRanker, DollarNamesPreferProperties) {
    // The two differ in kind and container, and their paths are equally long, so only the "$" can
    // bring the property forward. It is no part of the comparison of names, as "$items" still
    // finds "items".
    const std::vector<SymbolHit> candidates = {
        hit("a/A.php", "items", SymbolKind::Method, "A"),
        hit("b/B.php", "items", SymbolKind::Property, "B"),
    };
    const auto ranked =
        SymbolRanker::rankDefinitions("$items", candidates, context(SymbolAccess::Instance, "$obj"), {}, {}, 50);
    EXPECT_EQ(order(ranked), (std::vector<std::string>{"b/B.php:B", "a/A.php:A"}));
    // Without the "$" the input order stands.
    EXPECT_EQ(
        order(SymbolRanker::rankDefinitions("items", candidates, context(SymbolAccess::Instance, "$obj"), {}, {}, 50)),
        (std::vector<std::string>{"a/A.php:A", "b/B.php:B"}));
}

TEST(SymbolRanker, TypeReceiverKeepsItsOwnMembers) {
    // Types are compared without regard to case: the receiver "User" finds the container "USER".
    // Its own member drops the others, even the one of its parent Model.
    const std::vector<SymbolHit> candidates = {
        hit("m/Model.php", "find", SymbolKind::Method, "Model"),
        hit("o/Other.php", "find", SymbolKind::Method, "Other"),
        hit("u/User.php", "find", SymbolKind::Method, "USER"),
        hit("f.php", "find", SymbolKind::Function, {}),
    };
    // The map goes from child to parent, with both names in lower case, while receivers and
    // containers keep their spelling.
    const SymbolRanker::ParentMap parents = {{"user", "model"}};
    EXPECT_EQ(order(SymbolRanker::rankDefinitions("find", candidates, context(SymbolAccess::Static, "User"), {},
                                                  parents, 50)),
              (std::vector<std::string>{"u/User.php:USER"}));
    // Without the class's own member, its parent's (tier 5) is the best and cuts the rest.
    const std::vector<SymbolHit> inherited(candidates.begin(), candidates.begin() + 2);
    // The receiver "$User" is looked up as "user", so neither the "$" nor the case keeps it from
    // reaching Model.
    EXPECT_EQ(order(SymbolRanker::rankDefinitions("find", inherited, context(SymbolAccess::Instance, "$User"), {},
                                                  parents, 50)),
              (std::vector<std::string>{"m/Model.php:Model"}));
}

TEST(SymbolRanker, ThisReachesTheFileTypesAndTheirParents) {
    // The unrelated type stands first and the right one last, so an order merely taken over from
    // the input would fail.
    const std::vector<SymbolHit> candidates = {
        hit("x/Other.php", "save", SymbolKind::Method, "Other"),
        hit("x/Base.php", "save", SymbolKind::Method, "Base"),
        hit("x/Child.php", "save", SymbolKind::Method, "Child"),
    };
    const SymbolRanker::ParentMap parents = {{"child", "base"}};
    EXPECT_EQ(order(SymbolRanker::rankDefinitions("save", candidates, context(SymbolAccess::Instance, "$this"),
                                                  {"Child"}, parents, 50)),
              (std::vector<std::string>{"x/Child.php:Child"}));
    // With the method of Child gone, the search goes one step up to Base. Other is still left out,
    // not just placed lower.
    EXPECT_EQ(order(SymbolRanker::rankDefinitions("save", {candidates[0], candidates[1]},
                                                  context(SymbolAccess::Instance, "$this"), {"Child"}, parents, 50)),
              (std::vector<std::string>{"x/Base.php:Base"}));
    // parent:: reaches the ancestors only.
    EXPECT_EQ(order(SymbolRanker::rankDefinitions("save", candidates, context(SymbolAccess::Static, "parent"),
                                                  {"Child"}, parents, 50)),
              (std::vector<std::string>{"x/Base.php:Base"}));
}

TEST(SymbolRanker, VariableReceiverOrdersByProximityThenPathLength) {
    const std::vector<SymbolHit> candidates = {
        hit("far/away/deep/A.php", "run", SymbolKind::Method, "A"),
        hit("lib/Bb.php", "run", SymbolKind::Property, "B"),
        hit("app/C.php", "run", SymbolKind::Method, "C"),
        hit("app/Main.php", "run", SymbolKind::Method, "Main"),
        hit("z/D.php", "run", SymbolKind::Method, {}),
    };
    const auto ranked = SymbolRanker::rankDefinitions(
        "run", candidates, context(SymbolAccess::Instance, "job", "app/Main.php"), {}, {}, 50);
    EXPECT_EQ(order(ranked), (std::vector<std::string>{"app/Main.php:Main", "app/C.php:C", "lib/Bb.php:B",
                                                       "far/away/deep/A.php:A", "z/D.php:-"}));
}

// Among equals, the candidate nearer in the tree wins (the same package,
// then the same top folder), and a test file's only where the question is
// asked at or below that test's folder; a declaration file's only after
// the sources.
TEST(SymbolRanker, NearerFoldersFirstAndTestsOnlyForTheirOwn) {
    // For a question from types/all.d.ts no candidate is near, so path length decides among the
    // sources: 4, 15, 16 and 18 units. src/flask/ctx.d.ts also has 18 but follows them as a
    // declaration file. That holds even for src/flask/app.py in its own folder, where it comes
    // after docs/src/app.py.
    const std::vector<SymbolHit> candidates = {
        hit("docs/src/app.py", "app_ctx", SymbolKind::Function, {}),
        hit("tests/conftest.py", "app_ctx", SymbolKind::Function, {}),
        hit("src/flask/ctx.py", "app_ctx", SymbolKind::Function, {}),
        hit("src/flask/sub/x.py", "app_ctx", SymbolKind::Function, {}),
        hit("a.py", "app_ctx", SymbolKind::Function, {}),
        hit("src/flask/ctx.d.ts", "app_ctx", SymbolKind::Function, {}),
    };
    const struct {
        const char* from;
        std::vector<std::string> order;
    } cases[] = {
        {"src/flask/app.py",
         {"src/flask/ctx.py:-", "src/flask/sub/x.py:-", "a.py:-", "docs/src/app.py:-", "src/flask/ctx.d.ts:-",
          "tests/conftest.py:-"}},
        {"src/other/y.py",
         {"src/flask/ctx.py:-", "src/flask/sub/x.py:-", "a.py:-", "docs/src/app.py:-", "src/flask/ctx.d.ts:-",
          "tests/conftest.py:-"}},
        {"tests/unit/test_app.py",
         {"tests/conftest.py:-", "a.py:-", "docs/src/app.py:-", "src/flask/ctx.py:-", "src/flask/sub/x.py:-",
          "src/flask/ctx.d.ts:-"}},
        {"types/all.d.ts",
         {"a.py:-", "docs/src/app.py:-", "src/flask/ctx.py:-", "src/flask/sub/x.py:-", "src/flask/ctx.d.ts:-",
          "tests/conftest.py:-"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.from);
        EXPECT_EQ(order(SymbolRanker::rankDefinitions("app_ctx", candidates, context(SymbolAccess::Plain, {}, c.from),
                                                      {}, {}, 50)),
                  c.order);
    }
}

TEST(SymbolRanker, TiersByAccess) {
    // Paths within a row are equally long and the candidates are not given in the expected order,
    // so neither path length nor input order can produce the result.
    const struct {
        const char* name;
        SymbolContext context;
        std::vector<SymbolHit> candidates;
        std::vector<std::string> order;
    } cases[] = {
        {"new: a class before an interface, no cut with a keyword",
         context(SymbolAccess::New, "self"),
         {hit("i.php", "Repo", SymbolKind::Interface, {}), hit("m.php", "Repo", SymbolKind::Method, "X"),
          hit("c.php", "Repo", SymbolKind::Class, {})},
         {"c.php:-", "i.php:-", "m.php:X"}},
        {"plain: types and functions before members",
         context(SymbolAccess::Plain, {}),
         {hit("p.php", "x", SymbolKind::Property, "A"), hit("m.php", "x", SymbolKind::Method, "A"),
          hit("f.php", "x", SymbolKind::Function, {})},
         {"f.php:-", "m.php:A", "p.php:A"}},
        {"static with another receiver: members before free names",
         context(SymbolAccess::Static, "factory"),
         {hit("f.php", "make", SymbolKind::Function, {}), hit("c.php", "make", SymbolKind::Class, {}),
          hit("m.php", "make", SymbolKind::Method, "F")},
         {"m.php:F", "c.php:-", "f.php:-"}},
        {"self:: with no member of the file's types: no cut below tier 4",
         context(SymbolAccess::Static, "self"),
         {hit("a.php", "k", SymbolKind::Constant, {}), hit("b.php", "k", SymbolKind::Constant, "Elsewhere")},
         {"b.php:Elsewhere", "a.php:-"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The name asked for is taken from the first candidate, so the candidates of a row must
        // share one name, or some would be dropped as not matching.
        EXPECT_EQ(order(SymbolRanker::rankDefinitions(c.candidates.front().name, c.candidates, c.context, {}, {}, 50)),
                  c.order);
    }
}

// Both the language and the kind decide. The language is read from the extension, itself in any
// case, as a.PHTML shows. Properties and constants need the exact spelling even in PHP.
TEST(SymbolRanker, NamesIgnoreCaseOnlyForPhpTypesAndFunctions) {
    EXPECT_TRUE(SymbolRanker::nameMatches("user", hit("a.php", "User", SymbolKind::Class, {})));
    EXPECT_TRUE(SymbolRanker::nameMatches("SAVE", hit("a.PHTML", "save", SymbolKind::Method, "A")));
    EXPECT_FALSE(SymbolRanker::nameMatches("user", hit("a.ts", "User", SymbolKind::Class, {})));
    EXPECT_FALSE(SymbolRanker::nameMatches("name", hit("a.php", "Name", SymbolKind::Property, "A")));
    EXPECT_FALSE(SymbolRanker::nameMatches("max", hit("a.php", "MAX", SymbolKind::Constant, "A")));

    // Ranking applies the same rule as a filter: the TypeScript class is gone from the result, not
    // placed behind the PHP one.
    const std::vector<SymbolHit> mixed = {hit("a.ts", "User", SymbolKind::Class, {}),
                                          hit("b.php", "User", SymbolKind::Class, {})};
    EXPECT_EQ(order(SymbolRanker::rankDefinitions("user", mixed, context(SymbolAccess::Plain, {}), {}, {}, 50)),
              (std::vector<std::string>{"b.php:-"}));
}

TEST(SymbolRanker, AncestorChainsEnd) {
    // Two types that name each other as parent must not keep the walk going for ever. It ends on
    // coming back to "a", and the starting name is not counted among its own ancestors.
    const SymbolRanker::ParentMap loop = {{"a", "b"}, {"b", "a"}};
    EXPECT_EQ(SymbolRanker::ancestors({"a"}, loop), (SymbolRanker::NameSet{"b"}));

    SymbolRanker::ParentMap chain;
    // Links t0 to t1 and so on up to t12, more steps than the walk takes. It stops after eight, so
    // t1 to t8 are reached and t9 is not.
    for (int i = 0; i < 12; ++i) chain["t" + std::to_string(i)] = "t" + std::to_string(i + 1);
    const auto reached = SymbolRanker::ancestors({"t0"}, chain);
    EXPECT_EQ(reached.size(), 8u);
    EXPECT_TRUE(reached.contains("t8"));
    EXPECT_FALSE(reached.contains("t9"));
}

TEST(SymbolRanker, TiesAndLimits) {
    const std::vector<SymbolHit> candidates = {
        hit("long/path.php", "f", SymbolKind::Function, {}, 1),
        hit("short.php", "f", SymbolKind::Function, {}, 2),
        hit("short.php", "f", SymbolKind::Function, {}, 3),
    };
    const auto ranked = SymbolRanker::rankDefinitions("f", candidates, context(SymbolAccess::Plain, {}), {}, {}, 50);
    // Guards the indexing below, which would read past the end of a shorter result.
    ASSERT_EQ(ranked.size(), 3u);
    EXPECT_EQ(ranked[0].line, 2);
    EXPECT_EQ(ranked[1].line, 3);
    EXPECT_EQ(ranked[2].line, 1);
    EXPECT_EQ(SymbolRanker::rankDefinitions("f", candidates, context(SymbolAccess::Plain, {}), {}, {}, 1).size(), 1u);
    EXPECT_TRUE(SymbolRanker::rankDefinitions("f", candidates, context(SymbolAccess::Plain, {}), {}, {}, 0).empty());
    EXPECT_TRUE(SymbolRanker::rankDefinitions("g", candidates, context(SymbolAccess::Plain, {}), {}, {}, 5).empty());
}

TEST(SymbolRanker, SymbolSearchPieces) {
    // A smaller weight means a kind that is preferred. Only the relations are checked, so the
    // weights may change as long as the order and the two equal pairs remain.
    EXPECT_EQ(SymbolRanker::kindWeight(SymbolKind::Type), SymbolRanker::kindWeight(SymbolKind::Function));
    EXPECT_EQ(SymbolRanker::kindWeight(SymbolKind::Constant), SymbolRanker::kindWeight(SymbolKind::Property));
    EXPECT_LT(SymbolRanker::kindWeight(SymbolKind::Enum), SymbolRanker::kindWeight(SymbolKind::Function));
    EXPECT_LT(SymbolRanker::kindWeight(SymbolKind::Function), SymbolRanker::kindWeight(SymbolKind::Method));
    EXPECT_LT(SymbolRanker::kindWeight(SymbolKind::Method), SymbolRanker::kindWeight(SymbolKind::Property));

    // A higher score is the better match: within the same name "fi" reaches 5'999'991 and "fin"
    // 4'098'991.
    EXPECT_EQ(SymbolRanker::score("fi", "FileIndex"), 6'000'000 - 9);
    EXPECT_EQ(SymbolRanker::score("fin", "FileIndex"), 4'000'000 + 99'000 - 9);
    EXPECT_FALSE(SymbolRanker::score("", "FileIndex"));
    EXPECT_TRUE(SymbolRanker::query("").bytes.empty());
}

// A called name ranks functions and methods first within their tier, then a
// type of the very name, then fields, constants and types of another case;
// the tier still comes first, and a name not called keeps the old order.
TEST(SymbolRanker, ACalledNameWantsACallable) {
    // PHP ignores the case of a class name, so the class "value" matches "Value" too and can be
    // compared with the one spelled exactly.
    const std::vector<SymbolHit> candidates = {
        hit("src/Here.php", "Value", SymbolKind::Property, "Here"),
        hit("src/Config.php", "value", SymbolKind::Class, std::nullopt),
        hit("lib/Far.php", "Value", SymbolKind::Method, "Far"),
        hit("lib/Value.php", "Value", SymbolKind::Class, std::nullopt),
    };
    // Asking from src/Here.php makes the property a hit in the same file and src/Config.php a hit
    // under the same top folder. Nearness thus favours the very two that a call should place
    // behind others.
    const SymbolContext plain = context(SymbolAccess::Plain, std::nullopt, "src/Here.php");
    const SymbolContext instance = context(SymbolAccess::Instance, "$cur", "src/Here.php");
    const struct {
        // Points to one of the two contexts above, which outlive the table; the trace message
        // tells them apart by address.
        const SymbolContext* asked;
        bool called;
        std::vector<std::string> order;
    } cases[] = {
        {&instance, false, {"src/Here.php:Here", "lib/Far.php:Far", "src/Config.php:-", "lib/Value.php:-"}},
        {&instance, true, {"lib/Far.php:Far", "src/Here.php:Here", "lib/Value.php:-", "src/Config.php:-"}},
        {&plain, false, {"src/Config.php:-", "lib/Value.php:-", "lib/Far.php:Far", "src/Here.php:Here"}},
        {&plain, true, {"lib/Value.php:-", "src/Config.php:-", "lib/Far.php:Far", "src/Here.php:Here"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.asked == &plain ? "plain" : "instance") << " called " << c.called);
        // With a plain access the method stays behind both classes even when the name is called,
        // because the call only reorders hits inside a tier. There it puts lib/Value.php, spelled
        // exactly, before the nearer src/Config.php.
        EXPECT_EQ(order(SymbolRanker::rankDefinitions("Value", candidates, *c.asked, {}, {}, 50, c.called)), c.order);
    }
}

}  // namespace
}  // namespace tolvan
