/*
 * Checks the facts GoFacts states about one Go file: its types with their supertypes and members,
 * its package-level functions, and an entry for the package itself. Each source is parsed, given a
 * project root that holds a go.mod, and turned into facts, which goSummary prints as text for one
 * comparison. The package entry carries the package's values and functions as members, so a
 * function shows up there and again in the function list.
 */
#include "TolvanSymbols/lang/go/GoFacts.h"

#include <fstream>

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "TolvanSymbols/syntax/SyntaxTree.h"
#include "tests/TolvanSymbols/BuiltGrammars.h"
#include "tests/support/TempDir.h"

namespace tolvan {
namespace {

// name kind line [supers] / member kind line -> types / func name line -> types
std::string goSummary(const FileFacts& facts) {
    // Each type is written as name@package key, with "*" where the reference carries no module, so
    // a reference without a package cannot pass for a resolved one.
    const auto refs = [](const std::vector<TypeRef>& list) {
        std::string s;
        for (const TypeRef& r : list) s += " " + r.name + "@" + r.module.value_or("*");
        return s;
    };
    // The kind's text is taken from its JSON form, so the expected strings follow the serialized
    // names.
    const auto kind = [](SymbolKind k) { return nlohmann::json(k).get<std::string>(); };
    std::string out;
    for (const TypeFacts& t : facts.types) {
        out += t.name + " " + kind(t.kind) + " " + std::to_string(t.line) + " [" + refs(t.supers) + " ]\n";
        for (const MemberFacts& m : t.members)
            out += "  " + m.name + " " + kind(m.kind) + " " + std::to_string(m.line) + " ->" + refs(m.type) + "\n";
    }
    for (const MemberFacts& f : facts.functions)
        out += "func " + f.name + " " + std::to_string(f.line) + " ->" + refs(f.type) + "\n";
    return out;
}

class GoFactsTest : public ::testing::Test {
protected:
    // The module line is what makes an import of "corp/app/q" lead to package key "q", as in
    // Thing@q. An import from elsewhere, such as io, gives no type reference.
    GoFactsTest() { std::ofstream(root / "go.mod") << "module corp/app\n"; }

    testing::RegisteredGrammars grammars{"go"};
    testing::TempDir root;
};

TEST_F(GoFactsTest, StatesTypesMethodsFunctionsAndThePackage) {
    const struct {
        const char* name;
        const char* path;
        const char* source;
        const char* facts;
    } cases[] = {
        {"only a clause", "p/a.go", "package p\n", "package p type 0 [ ]\n  package p type 1 ->\n"},
        {"methods before their struct, and receivers of every shape", "p/a.go",
         "package p\n"
         "func (s *T) A() {}\n"
         "type T struct {\n\tx, y int\n\tz *U\n}\n"
         "func (s (T)) B() *U { return nil }\n"
         "func (s (*T)) C() {}\n"
         "func (m T[K, V]) D() {}\n"
         "func (m *T[K]) E() {}\n"
         "func (Other) F() {}\n"
         "func (bad []T) G() {}\n",
         "T class 3 [ ]\n"
         "  x property 4 ->\n  y property 4 ->\n  z property 5 -> U@p\n"
         "  A method 2 ->\n  B method 7 -> U@p\n  C method 8 ->\n  D method 9 ->\n  E method 10 ->\n"
         "Other class 0 [ ]\n  F method 11 ->\n"
         "package p type 0 [ ]\n  package p type 1 ->\n"},
        {"embedded fields and interfaces", "p/a.go",
         "package p\nimport (\n\t\"io\"\n\t\"corp/app/q\"\n)\n"
         "type S struct {\n\t*Base\n\tio.Reader\n\tq.Thing\n\tGen[int]\n}\n"
         "type I interface {\n\tStringer\n\tint | float64\n\tM() (*S, error)\n}\n"
         "type N int\n"
         "type A = S\n",
         "S class 6 [ Base@p Thing@q Gen@p ]\n"
         "  Base property 7 -> Base@p\n  Reader property 8 ->\n  Thing property 9 -> Thing@q\n  Gen property 10 -> "
         "Gen@p\n"
         "I interface 12 [ Stringer@p ]\n  M method 15 -> S@p\n"
         "N type 17 [ ]\n"
         "A type 18 [ S@p ]\n"
         "package p type 0 [ ]\n  package p type 1 ->\n"},
        {"package values and functions", "p/p_test.go",
         "package p_test\n"
         "var a, b = T{}, &U{}\n"
         "var c, d = f()\n"
         "var (\n\tx = new(T)\n\ts string\n)\n"
         "const k MyInt = 1\n"
         "func f() (*T, error) { return nil, nil }\n"
         "func g() (n int, err error) { return 0, nil }\n",
         "package p#test type 0 [ ]\n  package p_test type 1 ->\n"
         "  a constant 2 -> T@p#test\n  b constant 2 -> U@p#test\n  c constant 3 ->\n  d constant 3 ->\n"
         "  x constant 5 -> T@p#test\n  s constant 6 ->\n  k constant 8 -> MyInt@p#test\n"
         "  f function 9 -> T@p#test\n  g function 10 ->\n"
         "func f 9 -> T@p#test\nfunc g 10 ->\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto tree = SyntaxTree::parse(c.path, std::string(c.source));
        ASSERT_NE(tree, nullptr);
        // Set before the facts are read, since the search for go.mod starts from this root.
        tree->projectRoot = root.path().string();
        EXPECT_EQ(goSummary(GoFacts::facts(*tree, c.path)), c.facts);
    }
}

}  // namespace
}  // namespace tolvan
