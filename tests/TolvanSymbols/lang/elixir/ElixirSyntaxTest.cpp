/*
 * Parses short Elixir snippets and checks what the ElixirSyntax helpers read from a call node: its
 * name, function head, body statements, keyword lists and atoms. Each table row gets its own tree,
 * and the readings of its first top-level node are joined into one string, so one comparison
 * covers several helpers.
 */
#include "TolvanSymbols/lang/elixir/ElixirSyntax.h"

#include <gtest/gtest.h>

#include "TolvanSymbols/packs/LanguagePacks.h"
#include "TolvanSymbols/syntax/SyntaxTree.h"
#include "tests/TolvanSymbols/BuiltGrammars.h"

namespace tolvan {
namespace {

namespace ES = ElixirSyntax;

class ElixirSyntaxTest : public ::testing::Test {
protected:
    testing::RegisteredGrammars grammars{"elixir"};
};

TEST_F(ElixirSyntaxTest, TakesCallsApart) {
    const struct {
        const char* source;
        const char* reading;
    } cases[] = {
        {"Foo.bar(1)\n", "name:- head:-"},
        {"bar 1\n", "name:bar head:-"},
        {"def foo(a, b \\\\ 1) when is_integer(a), do: a\n", "name:def head:foo/1-2 body:1"},
        {"def foo, do: x\n", "name:def head:foo/0-0 body:1"},
        {"if x do\n  a\n  b\nelse\n  c\nend\n", "name:if head:x/0-0 body:2"},
        {"import Enum, only: [map: 2, filter: 1]\n", "name:import head:- only:filter,map,"},
        {"import Enum, only: :functions\n", "name:import head:- only:none"},
        {"import Enum, only: []\n", "name:import head:- only:"},
        {"use X, :ok\n", "name:use head:- atom:ok"},
        {"use X, :\"quoted\"\n", "name:use head:- atom:none"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.source);
        const auto tree = SyntaxTree::parse(c.source, *LanguagePacks::pack("elixir"));
        ASSERT_TRUE(tree);
        const SyntaxNode call = tree->root().namedChildren().front();
        std::string reading = "name:" + ES::callName(call).value_or("-");
        const auto head = ES::functionHead(call);
        reading += " head:" +
                   (head ? head->name.text() + "/" + std::to_string(head->minArity) + "-" + std::to_string(head->arity)
                         : std::string("-"));
        const std::vector<SyntaxNode> body = ES::bodyStatements(call);
        // Statements under else are not counted: the if row has a and b before it and c after it,
        // and reads body:2.
        if (!body.empty()) reading += " body:" + std::to_string(body.size());
        if (ES::callName(call) == "import") {
            const auto only = ES::keywordKeys(ES::keywordValue(call, "only"));
            reading += " only:";
            // No list and an empty list are different answers: :functions gives "only:none", while
            // [] gives an empty set and so a bare "only:".
            if (!only) reading += "none";
            // The set is sorted, so map and filter come out as "filter,map," whatever their order
            // in the source.
            for (const std::string& k : only.value_or(std::set<std::string>{})) reading += k + ",";
        }
        if (ES::callName(call) == "use") {
            const std::vector<SyntaxNode> args = ES::arguments(call);
            reading +=
                " atom:" +
                ES::atomName(args.size() > 1 ? std::optional<SyntaxNode>(args[1]) : std::nullopt).value_or("none");
        }
        EXPECT_EQ(reading, c.reading);
    }
    EXPECT_EQ(ES::lastSegment("App.Repo"), "Repo");
    // A text without any segment comes back whole.
    EXPECT_EQ(ES::lastSegment(".."), "..");
}

}  // namespace
}  // namespace tolvan
