/*
 * Checks how ElixirContext reads a single point in Elixir source: whether a name is bound, a
 * call's arity and role, the scope in force and the module a router argument names. Each case is
 * source text with "§" in front of the node of interest; ElixirPoint removes the mark, parses what
 * is left and keeps its offset. The tests first assert that parsing worked, then pass the node and
 * the tree's parent links to the function under test. The tables pair sources with expected
 * answers, and SCOPED_TRACE names the failing row.
 */
#include "TolvanSymbols/lang/elixir/ElixirContext.h"

#include <gtest/gtest.h>

#include "TolvanSymbols/packs/LanguagePacks.h"
#include "TolvanSymbols/syntax/SyntaxTree.h"
#include "tests/TolvanSymbols/BuiltGrammars.h"
#include "tests/TolvanSymbols/lang/SourceProject.h"

namespace tolvan {
namespace {

namespace EC = ElixirContext;

// A source written with "§" before the node asked about.
class ElixirPoint {
public:
    // The text must contain the mark, since erase throws when find returns npos. The mark is
    // erased before parsing, so the offset it leaves behind is exactly where the following node
    // starts in the parsed text.
    explicit ElixirPoint(std::string marked) {
        const std::string marker = "§";
        // This counts bytes, not characters, and "§" takes more than one byte in UTF-8, which is
        // why the erase uses marker.size().
        const std::size_t at = marked.find(marker);
        offset_ = static_cast<std::int64_t>(at);
        marked.erase(at, marker.size());
        tree_ = SyntaxTree::parse(marked, *LanguagePacks::pack("elixir"));
        // Names are built only from a successful parse; otherwise names_ stays null and names(),
        // parents() and node() must not be called.
        if (tree_) names_ = ElixirFileNames::of(*tree_);
    }
    bool parsed() const { return tree_ != nullptr; }
    // Dereferences without checking, so assert parsed() first.
    SyntaxNode node() const { return *tree_->node(offset_); }
    std::int64_t offset() const { return offset_; }
    ElixirFileNames& names() const { return *names_; }
    // The reference points into names_, so it must not outlive this object.
    SyntaxParents& parents() const { return names_->parents; }
    // The nearest call at or above the node.
    std::optional<SyntaxNode> call() const {
        // The walk starts at the node itself, then climbs one parent at a time until the root has
        // none.
        for (std::optional<SyntaxNode> at = node(); at; at = parents().parentOf(*at))
            if (at->type() == "call") return at;
        return std::nullopt;
    }

private:
    std::int64_t offset_ = 0;
    std::shared_ptr<SyntaxTree> tree_;
    std::shared_ptr<ElixirFileNames> names_;
};

class ElixirContextTest : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture for each test, so the grammar is registered before the body
    // runs and parses anything.
    testing::RegisteredGrammars grammars{"elixir"};
};

// Order matters as well as nesting: a match binds its name for later lines, not for earlier ones
// or for its own right-hand side.
TEST_F(ElixirContextTest, TellsBoundVariablesFromCalls) {
    const struct {
        const char* source;
        bool bound;
    } cases[] = {
        {"def f(x) do\n  §x\nend\n", true},
        {"fn %User{} = x -> §x.name end\n", true},
        {"case y do\n  {:ok, ^x} -> §x\nend\n", false},  // pinned: not bound by the clause
        {"def f do\n  user = load()\n  §user\nend\n", true},
        {"def f do\n  §user\n  user = load()\nend\n", false},
        {"def f do\n  user = §user\nend\n", false},
        {"def a(v), do: v\ndef b, do: §v\n", false},  // never across a definition
        {"with {:ok, u} <- fetch() do\n  §u\nend\n", true},
        {"def f(foo(1)) do\n  §foo\nend\n", false},  // a call name in a pattern binds nothing
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.source);
        const ElixirPoint p(c.source);
        ASSERT_TRUE(p.parsed());
        const SyntaxNode node = p.node();
        EXPECT_EQ(EC::isBoundVariable(node.text(), node, p.parents()), c.bound);
    }
}

TEST_F(ElixirContextTest, ReadsArityCapturesHeadsAndTypespecs) {
    struct Case {
        const char* source;
        // Counts more than the written arguments: foo(a, b) with a do block gives 2 + 1 = 3, and x
        // |> foo(a) gives 1 + 1 = 2.
        std::int64_t arity;
        bool capture;
        // Empty both when there is no capture and when the arity after the slash is not a number,
        // as in &Mod.fun/n; the capture flag tells the two apart.
        std::optional<std::int64_t> captured;
    };
    const Case cases[] = {
        {"§foo(a, b) do\n  1\nend\n", 3, false, std::nullopt},
        {"x |> §foo(a)\n", 2, false, std::nullopt},
        {"&Mod.§fun/2\n", 0, true, 2},
        {"&Mod.§fun/n\n", 0, true, std::nullopt},
        {"&§fun(1)/+3\n", 1, true, 3},
        {"Mod.§fun(a) / 2\n", 1, false, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        const ElixirPoint p(c.source);
        ASSERT_TRUE(p.parsed());
        const std::optional<SyntaxNode> call = p.call();
        ASSERT_TRUE(call);
        EXPECT_EQ(EC::callArity(*call, p.parents()), c.arity);
        const EC::Capture capture = EC::captureArity(*call, p.parents());
        EXPECT_EQ(capture.isCapture, c.capture);
        EXPECT_EQ(capture.arity, c.captured);
    }
    const struct {
        const char* source;
        bool head;
        bool typespec;
    } contexts[] = {
        {"def §foo(a) when a > 0, do: a\n", true, false},
        {"def §bar do\n  1\nend\n", true, false},
        {"def bar do\n  §baz(1)\nend\n", false, false},
        {"@spec run(§User.t()) :: :ok\n", false, true},
        {"@doc §User.t()\n", false, false},
    };
    for (const auto& c : contexts) {
        SCOPED_TRACE(c.source);
        const ElixirPoint p(c.source);
        ASSERT_TRUE(p.parsed());
        const SyntaxNode node = p.node();
        const std::optional<SyntaxNode> up = p.parents().parentOf(node);
        // When the marked name is the target of a call, the question is put to the whole call, as
        // for foo(a). A bare name such as bar in "def bar do" has no call of its own and is passed
        // as it is.
        const SyntaxNode subject = up && up->type() == "call" && up->child("target") == node ? *up : node;
        EXPECT_EQ(EC::isDefinitionHead(subject, p.parents()), c.head);
        EXPECT_EQ(EC::inTypespec(node, p.parents()), c.typespec);
    }
    // Twenty digits exceed the range of a 64-bit integer, so the result is empty rather than a
    // wrapped number.
    EXPECT_EQ(EC::readInteger("99999999999999999999"), std::nullopt);
    EXPECT_EQ(EC::readInteger("-4"), -4);
    EXPECT_EQ(EC::readInteger(""), std::nullopt);
}

TEST_F(ElixirContextTest, ScopeTakesDirectivesWrittenAboveThePointOnly) {
    // With no source files in the project, the expected scopes come from the parsed text alone.
    const testing::SourceProject empty(testing::SourceProject::Files{});
    const std::string body =
        "defmodule M do\n  import Outer\n  def run do\n    §A.one()\n    alias App.Repo\n    §B.two()\n  end\n"
        "  defmodule Inner do\n    import Own\n    def x, do: §C.three()\n  end\nend\n§D.four()\n";
    const struct {
        char marker;
        std::optional<std::string> module;
        // True only where alias App.Repo is in force: B follows it in the same function, A
        // precedes it, and C and D lie outside that function.
        bool repo;
        const char* imports;
    } cases[] = {
        {'A', "M", false, "Outer Outer"},  // the module's own directives are applied again
        {'B', "M", true, "Outer Outer"},
        {'C', "M.Inner", false, "Outer Own Own"},
        {'D', std::nullopt, false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(1, c.marker));
        std::string marked = body;
        for (char m : {'A', 'B', 'C', 'D'}) {
            // Searching for the mark together with its letter finds the right one even though
            // earlier erasures have shifted the text. One mark remains, as ElixirPoint expects.
            const std::size_t at = marked.find(std::string("§") + m);
            if (m != c.marker) marked.erase(at, std::string("§").size());
        }
        const ElixirPoint p(marked);
        ASSERT_TRUE(p.parsed());
        const ElixirScope scope = EC::scope(p.names(), p.offset(), p.node(), empty.table);
        EXPECT_EQ(scope.module, c.module);
        EXPECT_EQ(scope.aliases.contains("Repo"), c.repo);
        // Joining the names in order lets one comparison check sequence and repeats as well as
        // membership.
        std::string imports;
        for (const ElixirImport& i : scope.imports) imports += (imports.empty() ? "" : " ") + i.module;
        EXPECT_EQ(imports, c.imports);
    }
}

// Enclosing scopes add prefixes from the outside in, whether given by position or as alias:, so
// Dash becomes Web.Admin.Dash. A scope's own argument takes only the outer prefixes. The module is
// the second argument of get but the third of match, so Third in the get line yields nothing.
TEST_F(ElixirContextTest, NamesTheModulesOfRouterArguments) {
    const std::string router =
        "scope \"/\", Web do\n  get \"/\", PageController, :index\n  scope \"/admin\", Admin do\n"
        "    live \"/\", Dash, :show\n  end\n  scope \"/api\", alias: Api do\n    match :get, \"/\", Ping, :x\n  end\n"
        "  get \"/x\", Other, Third\nend\n";
    const struct {
        const char* alias;
        std::optional<std::string> module;
    } cases[] = {
        {"§PageController", "Web.PageController"},
        {"§Web do", "Web"},
        {"§Admin do", "Web.Admin"},
        {"§Dash", "Web.Admin.Dash"},
        {"§Ping", "Web.Api.Ping"},
        {"§Third", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.alias);
        // The words after the mark double as the search text, and the mark goes in at their first
        // occurrence in the router, so they must be specific enough to land on the intended
        // argument.
        const std::string site = std::string(c.alias).substr(std::string("§").size());
        std::string marked = router;
        marked.insert(marked.find(site), "§");
        const ElixirPoint p(marked);
        ASSERT_TRUE(p.parsed());
        const SyntaxNode node = p.node();
        // Confirms that the mark landed on a module name before the result is judged.
        ASSERT_EQ(node.type(), "alias");
        EXPECT_EQ(EC::routerModule(node, node.text(), p.parents()), c.module);
    }
}

}  // namespace
}  // namespace tolvan
