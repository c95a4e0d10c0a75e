#include "TolvanSymbols/scan/SymbolScanner.h"

#include <gtest/gtest.h>

#include "TolvanSymbols/grammar/Grammar.h"
#include "TolvanSymbols/grammar/GrammarCache.h"
#include "TolvanSymbols/index/ReadingFacts.h"
#include "TolvanSymbols/packs/LanguagePacks.h"
#include "TolvanSymbols/syntax/SyntaxTree.h"
#include "tests/TolvanSymbols/BuiltGrammars.h"

namespace tolvan {
namespace {

// name kind container line: one symbol per row, in the scanner's order.
std::string summary(const std::vector<SourceSymbol>& symbols) {
    std::string out;
    for (const auto& s : symbols) {
        nlohmann::json kind = s.kind;
        out += s.name + " " + kind.get<std::string>() + " " + s.container.value_or("-") + " " + std::to_string(s.line);
        if (s.parent) out += " <" + *s.parent;
        out += "\n";
    }
    return out;
}

// A C text's symbols are `symbols`, as summary() writes them.
void expectCSymbols(const char* source, const char* symbols) {
    SCOPED_TRACE(source);
    SymbolScanner scanner;
    const auto found = scanner.symbols(source, "a.c");
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(summary(*found), symbols);
}

class SymbolScannerTest : public ::testing::Test {
protected:
    testing::RegisteredGrammars grammars{"php",  "typescript", "tsx",  "javascript", "elixir", "swift", "kotlin",
                                         "java", "c_sharp",    "lua",  "c",          "cpp",    "rust",  "go",
                                         "zig",  "python",     "ruby", "bash",       "scala"};
};

TEST_F(SymbolScannerTest, EachLanguageYieldsItsDeclarations) {
    const struct {
        const char* path;
        const char* source;
        const char* symbols;
    } cases[] = {
        {"a.go",
         "package a\n\ntype Server struct {\n\tname string\n}\n\nfunc (s *Server) Handle() {}\n\nfunc main() {\n\tx := "
         "func() {}\n\t_ = x\n}\n",
         "Server class - 3\nname property Server 4\nHandle method Server 7\nmain function - 9\n"},
        {"a.py",
         "class A(Base):\n    def m(self):\n        self.x = 1\n        def inner():\n            pass\n\ndef f():\n   "
         " "
         "self.y = 2\n",
         "A class - 1 <Base\nm method A 2\nx property A 3\nf function - 7\n"},
        {"a.rs", "struct P { x: i32 }\nimpl P {\n    fn new() -> P { P { x: 0 } }\n}\ntrait T { fn t(&self); }\n",
         "P class - 1\nx property P 1\nnew method P 3\nT interface - 5\nt method T 5\n"},
        {"a.ts",
         "interface I { a: string; m(): void }\nenum E { A, B = 2 }\nclass C extends Base<T> {\n  f = 1;\n  run() "
         "{}\n}\n",
         "I interface - 1\na property I 1\nm method I 1\nE enum - 2\nA constant E 2\nB constant E 2\nC class - 3 "
         "<Base\nf "
         "property C 4\nrun method C 5\n"},
        {"a.js", "class K { go() {} }\nconst h = () => 1;\nfunction f() { function g() {} }\n",
         "K class - 1\ngo method K 1\nh function - 2\nf function - 3\n"},
        {"a.php",
         "<?php\nclass Repo extends Base {\n  private $items;\n  const MAX = 3;\n  function all() {}\n}\ntrait "
         "T {}\n",
         "Repo class - 2 <Base\nitems property Repo 3\nMAX constant Repo 4\nall method Repo 5\nT trait - 7\n"},
        {"a.java", "class A extends B {\n  int n;\n  void run() {}\n  enum E { X }\n}\n",
         "A class - 1 <B\nn property A 2\nrun method A 3\nE enum A 4\nX constant E 4\n"},
        {"a.cs", "namespace N {\n class A : B {\n  int P { get; set; }\n  void M() {}\n }\n}\n",
         "N class - 1\nA class - 2 <B\nP property A 3\nM method A 4\n"},
        {"a.c", "#define MAX 3\nstruct S { int x; };\nint main(void) { return 0; }\n",
         "MAX constant - 1\nS class - 2\nmain function - 3\n"},
        {"a.cpp", "class W : Base {\n  int n;\n  void f();\n};\nvoid W::f() {}\n",
         "W class - 1 <Base\nn property W 2\nf method W 3\nf method - 5\n"},
        {"a.rb", "module M\n  class C < Base\n    X = 1\n    def run; end\n  end\nend\n",
         "M class - 1\nC class M 2 <Base\nX constant C 3\nrun method C 4\n"},
        {"a.sh", "#!/bin/sh\nNAME=x\nbuild() {\n  local y=1\n}\n", "NAME constant - 2\nbuild function - 3\n"},
        {"a.lua", "local M = {}\nfunction M.go() end\nfunction M:run() end\nlocal function helper() end\n",
         "go function - 2\nrun method - 3\nhelper function - 4\n"},
        {"a.ex", "defmodule App.User do\n  def name(user), do: user\n  defp hidden, do: 1\nend\n",
         "App.User class - 1\nname function - 2\nhidden function - 3\n"},
        {"a.scala", "trait T\nclass C(val n: Int) extends T {\n  def run(): Unit = ()\n}\nobject O\n",
         "T interface - 1\nC class - 2 <T\nn property C 2\nrun method C 3\nO class - 5\n"},
        {"a.swift", "struct S {\n  var x = 1\n  func f() {}\n}\nenum E { case a }\nprotocol P { func p() }\n",
         "S class - 1\nx property S 2\nf method S 3\nE enum - 5\na constant E 5\nP interface - 6\np method P 6\n"},
        {"a.kt", "class K {\n  fun run() {}\n}\nobject O\nfun top() {}\n",
         "K class - 1\nrun function - 2\nO class - 4\ntop function - 5\n"},
        {"a.zig", "const Point = struct {\n    x: i32,\n    pub fn init() Point { return .{ .x = 0 }; }\n};\n",
         "Point class - 1\nx property Point 2\ninit method Point 3\n"},
    };
    SymbolScanner scanner;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const auto found = scanner.symbols(c.source, c.path);
        ASSERT_TRUE(found.has_value());
        EXPECT_EQ(summary(*found), c.symbols);
    }
}

// A Go declaration may name several things at once; each name is a symbol.
TEST_F(SymbolScannerTest, EveryNameOfAGoDeclarationIsASymbol) {
    const struct {
        const char* source;
        const char* symbols;
    } cases[] = {
        {"const a, b = 1, 2\n", "a constant - 3\nb constant - 3\n"},
        {"const (\n\tA = iota\n\tB\n\tC, D\n)\n", "A constant - 4\nB constant - 5\nC constant - 6\nD constant - 6\n"},
        {"const x, y, z int = 1, 2, 3\n", "x constant - 3\ny constant - 3\nz constant - 3\n"},
        {"var x, y int\n", ""},
        {"type T struct {\n\tA, B int\n\tC string\n}\n",
         "T class - 3\nA property T 4\nB property T 4\nC property T 5\n"},
        {"type (\n\tP struct{ X, Y int }\n)\n", "P class - 4\nX property P 4\nY property P 4\n"},
        {"func f() {\n\tconst u, v = 1, 2\n}\n", "f function - 3\n"},
    };
    SymbolScanner scanner;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.source);
        const auto found = scanner.symbols(std::string("package p\n\n") + c.source, "a.go");
        ASSERT_TRUE(found.has_value());
        EXPECT_EQ(summary(*found), c.symbols);
    }
}

// An error that swallows the statements after it (an interface of generic
// call signatures written from the first column, which the grammar cannot
// read, a body or a list left open)
// loses none of the declarations outside the broken span, nor their
// places; the broken statement keeps the names its first reading found.
TEST_F(SymbolScannerTest, DeclarationsAfterASwallowingErrorAreKept) {
    const std::string brokenInterface =
        "export interface X<E extends Env = Env> {\n"
        "<E2 extends Env = E>(a: E2): void\n"
        "<E2 extends Env = E>(b: E2): void\n"
        "<E2 extends Env = E>(c: E2): void\n"
        "}\n";
    std::string twice = brokenInterface + "export type After = string\n" + brokenInterface;
    twice.replace(twice.rfind("X<"), 1, "Y");
    const struct {
        const char* path;
        std::string source;
        const char* symbols;  // name line:column, one a line
    } cases[] = {
        {"a.ts", brokenInterface + "export type After = string\n", "X 1:17\nAfter 6:12\n"},
        {"a.ts", twice + "export const l\xC3\xA4st = 1\n", "X 1:17\nAfter 6:12\nY 7:17\nl\xC3\xA4st 12:13\n"},
        {"a.go",
         "package p\n\nfunc Before() int { return 1 }\n\nfunc Broken() {\n\tx := map[string]int{\"a\": 1\n\t_ = "
         "x\n}\n\ntype After struct{ A int }\n\nfunc Later() After { return After{} }\n",
         "Before 3:5\nBroken 5:5\nAfter 10:5\nA 10:19\nLater 12:5\n"},
        {"a.py",
         "import os\n\ndef before():\n    return 1\n\nCONFIG = dict(a=1,\n    b=[2, 3\n\ndef after():\n    return "
         "before()\n\nclass Later:\n    def run(self):\n        return after()\n",
         "before 3:4\nafter 9:4\nLater 12:6\nrun 13:8\n"},
        {"a.php",
         "<?php\nnamespace App;\n\nfunction before() { return 1; }\n\n$config = [\n    'a' => 1,\n    'b' => [2, "
         "3,\n\nfunction after() { return before(); }\n\nclass Later {\n    public function run() { return after(); "
         "}\n}\n",
         "before 4:9\nafter 10:9\nLater 12:6\nrun 13:20\n"},
    };
    SymbolScanner scanner;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.source);
        const auto scanned = scanner.scan(c.source, c.path, "");
        ASSERT_TRUE(scanned.has_value());
        std::string found;
        for (const SourceSymbol& s : scanned->symbols)
            found += s.name + " " + std::to_string(s.line) + ":" + std::to_string(s.column) + "\n";
        EXPECT_EQ(found, c.symbols);
        const auto alone = scanner.symbols(c.source, c.path);
        ASSERT_TRUE(alone.has_value());
        EXPECT_EQ(*alone, scanned->symbols);
        // A tree made already, read again past its error, gives them too.
        const std::shared_ptr<SyntaxTree> tree = SyntaxTree::parse(c.path, c.source);
        ASSERT_NE(tree, nullptr);
        EXPECT_NE(tree->firstReading(), nullptr);
        EXPECT_EQ(scanner.symbols(*tree), scanned->symbols);
    }
}

// Generic call signatures whose type parameters are laid over several lines,
// without semicolons between them, lose neither the interfaces after them
// nor what follows, however many there are.
TEST_F(SymbolScannerTest, DeclarationsAfterGenericSignaturesOverLinesAreKept) {
    const auto signatures = [](const char* name, int count) {
        std::string text = std::string("export interface ") + name + " {\n";
        for (int i = 0; i < count; ++i)
            text += "  <\n    T extends object,\n    R = {}\n  >(\n    source: T\n  ): Promise<R>\n";
        return text + "}\n";
    };
    const struct {
        int count;
        const char* symbols;  // name line:column, one a line
    } cases[] = {
        {1, "Reader 1:17\nWriter 9:17\nLater 17:12\n"},
        {2, "Reader 1:17\nWriter 15:17\nLater 29:12\n"},
        {3, "Reader 1:17\nWriter 21:17\nLater 41:12\n"},
        {5, "Reader 1:17\nWriter 33:17\nLater 65:12\n"},
    };
    SymbolScanner scanner;
    for (const auto& c : cases) {
        const std::string source =
            signatures("Reader", c.count) + signatures("Writer", c.count) + "export type Later = string\n";
        for (const char* path : {"a.ts", "a.tsx"}) {
            SCOPED_TRACE(std::string(path) + " " + std::to_string(c.count));
            const auto scanned = scanner.scan(source, path, "");
            ASSERT_TRUE(scanned.has_value());
            std::string found;
            for (const SourceSymbol& s : scanned->symbols)
                found += s.name + " " + std::to_string(s.line) + ":" + std::to_string(s.column) + "\n";
            EXPECT_EQ(found, c.symbols);
            const std::shared_ptr<SyntaxTree> tree = SyntaxTree::parse(path, source);
            ASSERT_NE(tree, nullptr);
            EXPECT_FALSE(tree->root().hasError());
            EXPECT_EQ(scanner.symbols(*tree), scanned->symbols);
        }
    }
}

// A token the parser made up at the end of a C text (a call of a macro no
// table blanks, without its semicolon) seems to swallow every line before it: no reading starts
// inside a declaration the first reading read whole, which would leave out
// the lines naming its function; an error that does swallow a declaration
// is still read past.
TEST_F(SymbolScannerTest, ATokenMadeUpAtTheEndOfACTextLosesNoDeclaration) {
    const struct {
        const char* source;
        const char* symbols;
    } cases[] = {
        {"speed_t\ncfgetospeed (const struct termios *p)\n{\n  return p->o;\n}\n\nspeed_t\n"
         "cfgetispeed (const struct termios *p)\n{\n  return p->i;\n}\nlocal_def (cfgetispeed)\n",
         "cfgetospeed function - 2\ncfgetispeed function - 8\n"},
        {"#include <errno.h>\n\nint *\n__errno_location (void)\n{\n  return &errno;\n}\n"
         "local_def (__errno_location)\n",
         "__errno_location function - 4\n"},
        {"int before(void) { return 0; }\nstatic int table[] = {\n  1, 2,\nstruct after { int a; };\n"
         "int later(void) { return 2; }\nentry_def (later)\n",
         "before function - 1\nafter class - 4\nlater function - 5\n"},
    };
    for (const auto& c : cases) expectCSymbols(c.source, c.symbols);
}

// A function whose name is written in parentheses, as a macro's call that
// wraps it (glibc's `libc_freeres_fn (freeit)`) or as a name kept from a
// macro of the same name (`int (isalpha) (int c)`), is listed under that
// name; a declaration or a pointer so written defines no function.
TEST_F(SymbolScannerTest, AFunctionWhoseNameIsInParenthesesIsListed) {
    const struct {
        const char* source;
        const char* symbols;
    } cases[] = {
        {"libc_freeres_fn (freeit)\n{\n  free (p);\n}\n", "freeit function - 1\n"},
        {"int\n(isalpha) (int c)\n{\n  return c;\n}\n", "isalpha function - 2\n"},
        {"char *\n(strchr) (const char *s, int c)\n{\n  return 0;\n}\n", "strchr function - 2\n"},
        {"int (isalpha) (int c);\nint (x);\nvoid (*hook) (void) = 0;\n", ""},
        {"main (void)\n{\n  return 0;\n}\n#define void void\n", "void constant - 5\n"},
        {"void run (void)\n{\n  int (y) = 1;\n  (call) (y);\n}\n", "run function - 1\n"},
    };
    for (const auto& c : cases) expectCSymbols(c.source, c.symbols);
}

// A supertype or container written with its namespace, package or type
// arguments is its last name; a signature is its line without the blanks at
// either end, with bytes that are not UTF-8 replaced.
TEST_F(SymbolScannerTest, QualifiedNamesAndSignaturesAreCleaned) {
    const struct {
        const char* path;
        const char* source;
        const char* parent;
        const char* signature;
    } cases[] = {
        {"a.java", "class A extends a.b.Base<T> {}\n", "Base", "class A extends a.b.Base<T> {}"},
        {"a.php", "<?php\n  class Repo extends \\App\\Models\\Base {}\t\r\n", "Base",
         "class Repo extends \\App\\Models\\Base {}"},
        {"a.ts", " \tclass C extends ns.Base {} \n", "Base", "class C extends ns.Base {}"},
        {"a.rb", "class C < Outer::Base \xC3\n end\n", "Base", "class C < Outer::Base \xEF\xBF\xBD"},
    };
    SymbolScanner scanner;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const auto found = scanner.symbols(c.source, c.path);
        ASSERT_TRUE(found.has_value());
        ASSERT_FALSE(found->empty());
        EXPECT_EQ(found->front().parent.value_or("-"), c.parent);
        EXPECT_EQ(found->front().signature, c.signature);
    }
}

// A component's one script block is parsed once for both its symbols and its
// facts: no second parser is lent, and what it yields is what the symbols
// alone and the facts of the component's own tree give.
TEST_F(SymbolScannerTest, AComponentsOneScriptBlockIsParsedOnce) {
    const struct {
        const char* path;
        const char* grammar;
        const char* source;
    } cases[] = {
        {"App.vue", "javascript",
         "<template>\n  <Widget />\n</template>\n<script>\nexport class Panel extends Base {\n  open() {}\n}\n"
         "function helper() {}\n</script>\n"},
        {"App.vue", "typescript",
         "<script setup lang=\"ts\">\ninterface Props { size: number }\nexport function area(p: Props): number {\n"
         "  return p.size\n}\n</script>\n<template><div /></template>\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.source);
        const std::shared_ptr<Grammar> grammar = GrammarCache::shared().grammar(c.grammar);
        ASSERT_NE(grammar, nullptr);
        grammar->parkIdle();
        const LanguagePack* pack = LanguagePacks::availablePack(c.path);
        ASSERT_NE(pack, nullptr);
        std::optional<FileFacts> read;
        SymbolScanner scanner([&](const LanguagePack& language, SyntaxTree& tree, const std::string& path) {
            return ReadingFacts::fileFacts(*language.references, tree, path);
        });
        const auto scanned = scanner.scan(c.source, c.path, "");
        ASSERT_TRUE(scanned.has_value());
        // The scanner keeps the one parser it was lent; a second parse would
        // have lent and given back another, left idle.
        EXPECT_EQ(grammar->usage().idle, 0u);

        SymbolScanner alone;
        const auto symbols = alone.symbols(c.source, c.path);
        ASSERT_TRUE(symbols.has_value());
        EXPECT_FALSE(symbols->empty());
        EXPECT_EQ(scanned->symbols, *symbols);
        const std::shared_ptr<SyntaxTree> tree = SyntaxTree::parse(std::string(c.source), *pack);
        ASSERT_NE(tree, nullptr);
        ASSERT_NE(tree->pack().references, nullptr);
        tree->projectRoot = "";
        EXPECT_EQ(scanned->facts, ReadingFacts::fileFacts(*tree->pack().references, *tree, c.path));
    }
}

}  // namespace
}  // namespace tolvan
