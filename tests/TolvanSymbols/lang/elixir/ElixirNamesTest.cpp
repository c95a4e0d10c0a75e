/*
 * Checks what is read out of an Elixir file about its modules: their names, parents, aliases,
 * imports and use lines. Source text is parsed with the elixir pack, ElixirFileNames::of() turns
 * the tree into names, and modulesOf() prints them as text to compare. Further tests look up
 * modules by byte offset and expand written names against a hand-made alias map. The last test
 * follows use across modules, so it builds a SourceProject and hands its table to expandUses().
 */
#include "TolvanSymbols/lang/elixir/ElixirNames.h"

#include <gtest/gtest.h>

#include "TolvanSymbols/packs/LanguagePacks.h"
#include "TolvanSymbols/syntax/SyntaxTree.h"
#include "tests/TolvanSymbols/BuiltGrammars.h"
#include "tests/TolvanSymbols/lang/SourceProject.h"

namespace tolvan {
namespace {

class ElixirNamesTest : public ::testing::Test {
protected:
    std::shared_ptr<SyntaxTree> parse(const std::string& source) {
        return SyntaxTree::parse(source, *LanguagePacks::pack("elixir"));
    }
    testing::RegisteredGrammars grammars{"elixir"};
};

// "name^parent{alias=full,...}[imports][uses]" per module, one a line.
std::string modulesOf(const ElixirFileNames& names) {
    std::string out;
    for (const ElixirModule& m : names.modules) {
        out += m.name + "^" + (m.parent ? std::to_string(*m.parent) : "-") + (m.protocolImpl ? " impl" : "") + " {";
        // Aliases come out in key order, not as written: the multi-alias case writes Accounts,
        // Invoice, A, Helpers and expects A first.
        for (const auto& [shortName, full] : m.aliases) out += shortName + "=" + full + ",";
        out += "} [";
        for (const ElixirImport& i : m.imports) {
            out += i.module;
            // A missing only list and an empty one must print differently: only: [] gives "Map
            // only:", which imports nothing, while only: :functions lists no names and gives plain
            // "List".
            if (i.only) {
                out += " only:";
                for (const std::string& o : *i.only) out += o + "/";
            }
            for (const std::string& e : i.except) out += " except:" + e;
            out += ",";
        }
        out += "] [";
        // An atom argument follows a colon, as in Web:controller; a keyword list such as restart:
        // :temporary leaves arg unset.
        for (const ElixirUse& u : m.uses) out += u.module + (u.arg ? ":" + *u.arg : "") + ",";
        out += "]\n";
    }
    return out;
}

// An inner module repeats the aliases of the module around it but not its imports: with import X
// in A, B has an empty import list, which leaves parent 0 as the way to X. A written alias wins
// over the one a nested defmodule makes, so Foo stays Other.Foo beside the module App.Foo.
TEST_F(ElixirNamesTest, ScansModulesWithTheNamesTheirDirectivesBringIn) {
    // defimpl joins the protocol and its target: for: User goes through the alias and gives
    // String.Chars.App.User, no for: takes the enclosing App and gives Inspect.App, and a
    // top-level defimpl with neither yields no entry.
    const struct {
        const char* name;
        const char* source;
        const char* modules;
    } cases[] = {
        {"a nested module is aliased in its parent", "defmodule App do\n  defmodule Repo.Query do\n  end\nend\n",
         "App^- {Repo=App.Repo,} [] []\nApp.Repo.Query^0 {Repo=App.Repo,} [] []\n"},
        {"Elixir prefix and nested names ignore aliases",
         "defmodule App do\n  alias Elixir.Foo.Bar\n  alias Other.Foo\n  defmodule Foo do\n  end\nend\n",
         "App^- {Bar=Foo.Bar,Foo=Other.Foo,} [] []\nApp.Foo^0 {Bar=Foo.Bar,Foo=Other.Foo,} [] []\n"},
        {"defimpl with and without for",
         "defmodule App do\n  alias App.User\n  defimpl String.Chars, for: User do\n  end\n"
         "  defimpl Inspect do\n  end\nend\ndefimpl Enumerable do\nend\n",
         "App^- {User=App.User,} [] []\nString.Chars.App.User^0 impl {User=App.User,} [] []\n"
         "Inspect.App^0 impl {User=App.User,} [] []\n"},
        {"multi-alias, as and __MODULE__",
         "defmodule App.Web do\n  alias App.{Accounts, Billing.Invoice}\n  alias App.Accounts, as: A\n"
         "  alias __MODULE__.Helpers\nend\n",
         "App.Web^- {A=App.Accounts,Accounts=App.Accounts,Helpers=App.Web.Helpers,Invoice=App.Billing.Invoice,} [] "
         "[]\n"},
        {"require with and without as", "defmodule M do\n  require Logger\n  require App.Cache, as: C\nend\n",
         "M^- {C=App.Cache,} [] []\n"},
        {"import restrictions",
         "defmodule M do\n  import Enum, only: [map: 2, filter: 2]\n  import List, only: :functions\n"
         "  import Map, only: []\n  import String, except: [trim: 1]\nend\n",
         "M^- {} [Enum only:filter/map/,List,Map only:,String except:trim,] []\n"},
        {"use arguments", "defmodule M do\n  use Web, :controller\n  use GenServer, restart: :temporary\nend\n",
         "M^- {} [] [Web:controller,GenServer,]\n"},
        {"inner modules see directives written after them",
         "defmodule A do\n  defmodule B do\n  end\n  import X\nend\n", "A^- {B=A.B,} [X,] []\nA.B^0 {B=A.B,} [] []\n"},
        {"modules inside other calls and keyword bodies",
         "if true do\n  defmodule A do\n  end\nend\nquote do: defmodule(B, do: nil)\nx = defmodule C do\nend\n",
         "A^- {} [] []\nB^- {} [] []\n"},
        {"definitions that cannot be named", "defmodule __MODULE__.X do\nend\ndefmodule \"x\" do\nend\n", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto tree = parse(c.source);
        ASSERT_TRUE(tree);
        EXPECT_EQ(modulesOf(*ElixirFileNames::of(*tree)), c.modules);
    }
}

// The snippets give byte offsets into source: 15 for the spaces before defmodule B, which still
// belong to A, 36 for x = 1 inside both modules, and 52 for y = 2 after the last end.
TEST_F(ElixirNamesTest, FindsTheInnermostModuleAtAnOffset) {
    const std::string source = "defmodule A do\n  defmodule B do\n    x = 1\n  end\nend\ny = 2\n";
    const auto tree = parse(source);
    ASSERT_TRUE(tree);
    const auto names = ElixirFileNames::of(*tree);
    const auto at = [&](const std::string& snippet) {
        return names->moduleAt(static_cast<std::int64_t>(source.find(snippet)));
    };
    EXPECT_EQ(at("x = 1"), 1u);
    EXPECT_EQ(at("  defmodule B"), 0u);
    EXPECT_EQ(at("y = 2"), std::nullopt);
    EXPECT_EQ(names->moduleAt(names->modules[0].end), std::nullopt);  // the end is outside
    EXPECT_EQ(names->moduleAt(names->modules[0].end - 1), 0u);
    EXPECT_EQ(names->chain(1).size(), 2u);
    EXPECT_EQ(ElixirFileNames::of(*tree), names);  // built once per tree
}

TEST_F(ElixirNamesTest, ExpandsWrittenModuleNames) {
    // The Elixir key tests the order of steps: the prefix of Elixir.Foo is cut without an alias
    // lookup and gives Foo, while Elixir alone is looked up and gives Nope.
    const ElixirAliases aliases = {{"Repo", "App.Repo"}, {"Elixir", "Nope"}};
    const struct {
        const char* written;
        std::optional<std::string> module;
        const char* full;
    } cases[] = {
        {"Repo.Query", std::nullopt, "App.Repo.Query"},
        {"Elixir.Foo", std::nullopt, "Foo"},
        // clang-format off
        {"Elixir", std::nullopt, "Nope"},                {"__MODULE__.X", "App.Web", "App.Web.X"},
        {"__MODULE__", std::nullopt, "__MODULE__"},      {"Other..X", std::nullopt, "Other..X"},
        {"", std::nullopt, ""},
        // clang-format on
    };
    // __MODULE__ is replaced when the case passes a module, giving App.Web.X, and stays as written
    // when it passes none.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.written);
        EXPECT_EQ(ElixirFileNames::expandAlias(c.written, aliases, c.module), c.full);
    }
}

TEST_F(ElixirNamesTest, UseExpansionFollowsQuotesAndStopsOnCyclesAndLongChains) {
    std::string chain;
    // Each module uses the next and adds one import, so the chain has 20 links and ends at C20,
    // which is not defined. It has to be at least kMaxUseExpansions long, or the expansion would
    // run out of modules before it met the limit.
    for (int i = 0; i < 20; ++i)
        // clang-format off
        chain += "defmodule C" + std::to_string(i) + " do\n  defmacro __using__(_) do\n    quote do\n      use C" +
                 std::to_string(i + 1) + "\n      import I" + std::to_string(i) + "\n    end\n  end\nend\n";
    // clang-format on
    const testing::SourceProject project(testing::SourceProject::Files{
        {"chain.ex", chain},
        {"cycle.ex",
         "defmodule A do\n  defmacro __using__(_) do\n    quote do\n      use B\n      alias X.Y\n    end\n  end\nend\n"
         "defmodule B do\n  defmacro __using__(_) do\n    quote do\n      use A\n      alias Z.Y\n    end\n  "
         "end\nend\n"}});
    {
        // A uses B and B uses A, yet two quotes are expected, one per module, in the order they
        // are reached. Both bring in an alias Y; the quote of A comes first, so X.Y is kept over
        // Z.Y.
        ElixirAliases aliases;
        std::vector<ElixirImport> imports;
        const auto quotes = ElixirFileNames::expandUses({{"A", std::nullopt}}, aliases, imports, project.table);
        ASSERT_EQ(quotes.size(), 2u);
        EXPECT_EQ(quotes[0].name, "A#__using__");
        EXPECT_EQ(quotes[1].name, "B#__using__");
        EXPECT_EQ(aliases.at("Y"), "X.Y");  // an alias already in place wins
    }
    {
        // Fresh containers, because expandUses() adds to the ones it is given. Each followed quote
        // brings one import, so both counts stop at the same limit.
        ElixirAliases aliases;
        std::vector<ElixirImport> imports;
        const auto quotes = ElixirFileNames::expandUses({{"C0", std::nullopt}}, aliases, imports, project.table);
        EXPECT_EQ(quotes.size(), static_cast<std::size_t>(ElixirFileNames::kMaxUseExpansions));
        EXPECT_EQ(imports.size(), static_cast<std::size_t>(ElixirFileNames::kMaxUseExpansions));
    }
}

}  // namespace
}  // namespace tolvan
