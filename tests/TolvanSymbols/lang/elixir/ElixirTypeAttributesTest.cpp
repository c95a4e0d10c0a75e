/*
 * Checks what ElixirTypeAttributes reads from @spec, @type and @opaque attributes. The fixture
 * parses a snippet and hands over the operand of its first "@", from which specHead,
 * specResultTypes and typeHead are each asked for their part. Result types are resolved against an
 * alias table and the name of the enclosing module.
 */
#include "TolvanSymbols/lang/elixir/ElixirTypeAttributes.h"

#include <gtest/gtest.h>

#include "TolvanSymbols/lang/elixir/ElixirSyntax.h"
#include "TolvanSymbols/packs/LanguagePacks.h"
#include "TolvanSymbols/syntax/SyntaxTree.h"
#include "tests/TolvanSymbols/BuiltGrammars.h"

namespace tolvan {
namespace {

namespace ES = ElixirSyntax;
namespace ET = ElixirTypeAttributes;

class ElixirTypeAttributesTest : public ::testing::Test {
protected:
    // The operand of the first top-level "@" attribute of `source`.
    std::optional<SyntaxNode> attribute(const std::string& source) {
        // The tree is held by the fixture so that it is still alive while the caller reads the
        // returned node; the next call replaces it.
        tree_ = SyntaxTree::parse(source, *LanguagePacks::pack("elixir"));
        if (!tree_) return std::nullopt;
        for (const SyntaxNode& s : tree_->root().namedChildren())
            if (ES::isOperator(s, "@")) return s.child("operand");
        return std::nullopt;
    }
    testing::RegisteredGrammars grammars{"elixir"};
    std::shared_ptr<SyntaxTree> tree_;
};

TEST_F(ElixirTypeAttributesTest, ReadsHeadsAndTheModulesResultTypesName) {
    // With this alias User.t() becomes App.Accounts.User. The module name passed below, App.Cart,
    // is what t() and %__MODULE__{} stand for.
    const ElixirAliases aliases = {{"User", "App.Accounts.User"}};
    const struct {
        const char* source;
        const char* head;  // "name/arity", "" for none
        const char* results;
    } cases[] = {
        {"@spec get(term) :: User.t() | nil\n", "get/1", "App.Accounts.User"},
        {"@spec new() :: t()\n", "new/0", "App.Cart"},
        {"@spec new() :: t\n", "new/0", ""},
        {"@spec all() :: [User.t()]\n", "all/0", ""},
        {"@spec fetch(id) :: {:ok, User.t()}\n", "fetch/1", ""},
        {"@spec build(map) :: %User{}\n", "build/1", "App.Accounts.User"},
        {"@spec me() :: %__MODULE__{}\n", "me/0", "App.Cart"},
        {"@spec pick(a) :: a when a: User.t()\n", "pick/1", ""},
        {"@spec version :: String.t()\n", "version/0", "String"},
        {"@spec foo\n", "", ""},
        {"@spec \"x\" :: y\n", "", ""},
        {"@spec many() :: A.t() | B.t() | C.t()\n", "many/0", "A B C"},
        {"@spec key() :: Access.key()\n", "key/0", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.source);
        const std::optional<SyntaxNode> body = attribute(c.source);
        ASSERT_TRUE(body);
        const auto head = ET::specHead(*body);
        EXPECT_EQ(head ? head->name + "/" + std::to_string(head->arity) : "", c.head);
        std::string results;
        // Names are joined in the order they are returned, so "A B C" checks the order of the
        // union too. Lists, tuples, a bare t, a type variable bound by when, and a remote type not
        // called t, such as Access.key(), add no name.
        for (const TypeRef& r : ET::specResultTypes(*body, aliases, std::string("App.Cart")))
            results += (results.empty() ? "" : " ") + r.name;
        EXPECT_EQ(results, c.results);
    }
    const struct {
        const char* source;
        const char* name;
    } types[] = {
        {"@type t :: %__MODULE__{}\n", "t"},
        {"@type result(a) :: {:ok, a}\n", "result"},
        {"@opaque t\n", ""},
    };
    for (const auto& t : types) {
        SCOPED_TRACE(t.source);
        const std::optional<SyntaxNode> body = attribute(t.source);
        // The operand is there even for "@opaque t", so the empty name in that row comes from
        // typeHead and not from a failed parse.
        ASSERT_TRUE(body);
        const auto named = ET::typeHead(*body);
        EXPECT_EQ(named ? named->text() : "", t.name);
    }
}

}  // namespace
}  // namespace tolvan
