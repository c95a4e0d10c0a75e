/*
 * Scans the same text twice, with one scanner left at its defaults and one switched to the
 * whole-tree query, and demands equal symbol lists. All of that happens in expectSameSymbols; the
 * tests differ in the texts they feed it: repository folders, the nested samples, texts with
 * syntax errors, and one set of inputs per grammar pack. It returns how many symbols the reference
 * scan found, and the callers check that number, since two empty results would agree and prove
 * nothing. The last test scans nothing and asks the compiled packs directly. The fixture's
 * grammars member has to exist before a scan, so the scanning tests derive from that fixture.
 */
#include "TolvanSymbols/scan/SymbolScanner.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "TolvanSymbols/packs/LanguagePacks.h"
#include "TolvanSymbols/syntax/CompiledPack.h"
#include "TolvanSymbols/syntax/SyntaxTree.h"
#include "tests/TolvanSymbols/BuiltGrammars.h"

namespace tolvan {
namespace {

// The scanner runs its tags query only at the nodes a definition can start
// at; these tests hold it to what the query over the whole tree finds, on the
// repository's own sources and the definition fixtures' projects, and on
// nested samples of the languages neither has.

std::string rowsOf(const std::vector<SourceSymbol>& symbols) {
    // One line per symbol, in list order, so a failed comparison prints a readable difference and
    // a changed order counts as a difference too.
    std::string out;
    for (const auto& s : symbols) {
        // The kind goes through its JSON form to get a printable name; get<std::string> throws if
        // that form is not a string.
        nlohmann::json kind = s.kind;
        out += s.name + " " + kind.get<std::string>() + " " + s.container.value_or("-") + " " + std::to_string(s.line) +
               ":" + std::to_string(s.column) + " <" + s.parent.value_or("") + "> " + s.signature + "\n";
    }
    return out;
}

// TOLVAN_FIXTURES comes from the build and must lie three folders below the root. The ".." parts
// stay in the returned path; std::filesystem::relative resolves them, so names made relative to
// this root come out without them.
std::filesystem::path repositoryRoot() { return std::filesystem::path(TOLVAN_FIXTURES) / ".." / ".." / ".."; }

// Binary mode keeps line endings as they are on disk, so lines, columns and signatures are those
// of the real bytes. A file that cannot be opened gives an empty string.
std::string readAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Nested declarations of every grammar pack, where a walk that starts the
// query at the wrong nodes, or a kind match that differs from the query's,
// would show.
struct Sample {
    // Never opened: the path serves to choose the language and to label failures.
    const char* path;
    // Ends at the first null byte, as it becomes a std::string when it is passed on.
    const char* source;
};
// Read by two tests: one goes through all rows and needs at least one symbol from each, the other
// picks the rows of the pack under test. A row therefore has to hold at least one definition that
// its pack's query finds.
const Sample kNestedSamples[] = {
    {"a.c",
     "#define MAX(a, b) ((a) > (b) ? (a) : (b))\n#define N 3\ntypedef struct Pair { int a; int b; } Pair;\n"
     "enum Color { RED, GREEN = 2 };\nunion U { int i; float f; };\n"
     "static struct Pair *make(int a) {\n  struct Local { int x; } l;\n  enum { INNER } e;\n  return 0;\n}\n"
     "struct S { int x; } build(void) { struct S s; return s; }\nint (*pick(void))(int) { return 0; }\n"
     // A function's body is passed over by the walk, but for the
     // preprocessor definitions it keeps there, nested or not.
     "static int limits(void) {\n#define OUTER_LIMIT 2\n  if (1) {\n#  define INNER_LIMIT(x) (x)\n"
     "    struct Hidden { int y; } h;\n  }\n#if OUTER_LIMIT\n  return ({ enum { E } e; 0; });\n#endif\n}\n"},
    {"a.cpp",
     "namespace outer { namespace inner {\ntemplate <typename T> class Box : public Base<T> {\npublic:\n  Box();\n"
     "  T get() const { return v; }\n  struct Node { int k; };\n  enum class Mode { A, B };\nprivate:\n  T v;\n};\n"
     "} }\nvoid outer::inner::free_fn() { class Local {}; }\nusing Alias = int;\n"},
    {"a.py",
     "import os\nVERSION = '1'\nclass Outer(Base, metaclass=Meta):\n    LIMIT = 3\n    def __init__(self):\n"
     "        self.items = []\n        class Inner:\n            def deep(self):\n                self.z = 1\n"
     "    @property\n    def size(self):\n        return len(self.items)\n\n@decorator\ndef top(x):\n"
     "    def helper():\n        pass\n    return helper\n"},
    {"a.go",
     "package p\n\nconst (\n\tA = iota\n\tB\n)\n\ntype (\n\tI interface {\n\t\tRun() error\n\t}\n\tT struct {\n"
     "\t\tName string\n\t\tInner struct {\n\t\t\tDeep int\n\t\t}\n\t}\n\tAlias = T\n)\n\nfunc (t *T) Run() error {\n"
     "\ttype local struct{ x int }\n\treturn nil\n}\n\nfunc Generic[K comparable](k K) K { return k }\n"},
    {"a.js",
     "export const LIMIT = 3;\nexport const make = () => new Thing();\nclass Thing extends Base {\n  field = 1;\n"
     "  static create() { return new Thing(); }\n  get size() { return 0; }\n}\nfunction* gen() { yield 1; }\n"
     "var legacy = function () { class Hidden {} return Hidden; };\nlet arrow = async (a) => { function inner() {} "
     "};\n"},
    {"a.ts",
     "export interface Shape { area(): number; name: string }\ntype Id = string | number;\nenum Dir { Up, Down }\n"
     "namespace NS { export class Inner {} }\nabstract class Base<T> implements Shape {\n  private readonly n = 1;\n"
     "  abstract area(): number;\n  get name() { return ''; }\n}\nexport function f<T>(x: T): T { return x; }\n"},
    {"a.tsx",
     "export const App = () => <div>{items.map((i) => <Item key={i} />)}</div>;\nfunction Item() { return null; }\n"},
    {"a.rs",
     "mod outer {\n    pub struct P<T> { x: T }\n    impl<T> P<T> {\n        pub fn new(x: T) -> Self { Self { x } }\n"
     "    }\n    pub trait Tr { fn t(&self); const C: i32; }\n    pub enum E { A(i32), B { y: u8 } }\n}\n"
     "macro_rules! m { () => {} }\nconst K: u32 = 1;\nstatic S: &str = \"s\";\nfn main() { fn inner() {} }\n"},
    {"a.rb",
     "module Outer\n  VERSION = '1'\n  class Thing < Base\n    attr_reader :name\n    def initialize\n      @x = 1\n"
     "    end\n    def self.build; end\n    class << self\n      def meta; end\n    end\n  end\nend\n"},
    {"a.java",
     "package p;\npublic class Outer<T> extends Base implements Runnable {\n  private int count;\n"
     "  public Outer() {}\n  @Override public void run() { class Local {} }\n  interface Callback { void call(); }\n"
     "  enum Mode { A, B; void m() {} }\n  record Point(int x, int y) {}\n}\n"},
    {"a.kt",
     "package p\ninterface Shape { fun area(): Double }\ndata class Point(val x: Int, var y: Int) : Shape {\n"
     "  override fun area() = 0.0\n  companion object { const val ZERO = 0 }\n}\nenum class Dir { UP, DOWN }\n"
     "object Registry { val items = mutableListOf<Int>() }\nfun top() { fun inner() {} }\n"},
    {"a.cs",
     "namespace N.M {\n  public interface IShape { double Area(); }\n  public class Circle : IShape {\n"
     "    public const int Sides = 0;\n    private double r;\n    public double R { get; set; }\n"
     "    public double Area() => 0;\n    public class Nested {}\n  }\n  public enum Kind { A, B }\n"
     "  public struct Pt { public int X; }\n  public record Rec(int A);\n}\n"},
    {"a.php",
     "<?php\nnamespace App;\ninterface Shape { public function area(): float; }\nabstract class Base implements Shape "
     "{\n"
     "  const MAX = 3;\n  protected $items = [];\n  public static function make() { return function () {}; }\n}\n"
     "trait Loggable { public function log() {} }\nenum Suit { case Hearts; }\nfunction helper() {}\n"},
    {"a.sh",
     "#!/bin/bash\nexport PATH_EXTRA=/opt\nNAME=x\nbuild() {\n  local y=1\n  inner() { :; }\n}\nfunction deploy {\n"
     "  CONFIG=prod\n}\n"},
    {"a.lua",
     "local M = {}\nM.version = 1\nfunction M.go() end\nfunction M:run() local function inner() end end\n"
     "local function helper() end\nfunction global_fn() end\nreturn M\n"},
    {"a.ex",
     "defmodule App.User do\n  @moduledoc false\n  defstruct [:name]\n  def name(user), do: user.name\n"
     "  defp hidden, do: 1\n  defmacro m(x), do: x\n  defmodule Nested do\n    def deep, do: :ok\n  end\nend\n"
     "defprotocol P do\n  def p(x)\nend\n"},
    {"a.scala",
     "package p\ntrait T { def t: Int }\nclass C(val n: Int) extends T {\n  def t = n\n  val k = 1\n"
     "  class Inner\n}\nobject O { def apply(): C = new C(1) }\ncase class K(a: Int)\ntype Alias = Int\n"},
    {"a.swift",
     "protocol P { func p() }\nstruct S: P {\n  var x = 1\n  let y: Int\n  func p() {}\n  struct Inner { func deep() "
     "{} }\n"
     "}\nclass C { init() {} }\nenum E { case a, b }\nextension S { func more() {} }\nfunc top() {}\n"},
    {"a.zig",
     "const std = @import(\"std\");\nconst Point = struct {\n    x: i32,\n    pub fn init() Point { return .{ .x = 0 "
     "}; }\n"
     "    const Inner = struct { y: u8 };\n};\nconst Color = enum { red, green };\npub fn main() void {}\n"},
};

// Google Test builds a new fixture object for each test, so the grammars member is constructed
// before a test's body runs and destroyed after it.
class SymbolScannerWalkTest : public ::testing::Test {
protected:
    // The same ids come back as the parameters of EveryGrammarPack below, and kNestedSamples has a
    // sample for each. A pack added here needs a row in both to be compared.
    testing::RegisteredGrammars grammars{"php",  "typescript", "tsx",  "javascript", "elixir", "swift", "kotlin",
                                         "java", "c_sharp",    "lua",  "c",          "cpp",    "rust",  "go",
                                         "zig",  "python",     "ruby", "bash",       "scala"};

    // The walked scan and the whole-tree scan of one file, symbol for symbol
    // and in the same order; the number of symbols found.
    std::size_t expectSameSymbols(const std::string& path, const std::string& text) {
        // Lasts until the helper returns, so the checks in here name the file while later checks
        // of the caller need a trace of their own.
        SCOPED_TRACE(path);
        SymbolScanner walked;
        SymbolScanner whole;
        // The one setting in which the two scanners differ; without it the comparison would hold a
        // scan against itself.
        whole.setWholeTreeQuery(true);
        const auto fast = walked.symbols(text, path);
        const auto reference = whole.symbols(text, path);
        // Two scans that both give no value pass here and count as zero symbols, which is why the
        // callers check the count as well.
        EXPECT_EQ(fast.has_value(), reference.has_value());
        // Guards the dereferences below. If just one scan gave a value, the line above has already
        // recorded the failure.
        if (!fast || !reference) return 0;
        // The text comparison is there for its readable output. The one after it compares the
        // symbols themselves, so it does not rest on what a row happens to show: a missing parent
        // and an empty one print alike.
        EXPECT_EQ(rowsOf(*fast), rowsOf(*reference));
        EXPECT_TRUE(*fast == *reference);
        // Counted from the whole-tree scan, so a walk that misses symbols cannot lower the number
        // its callers test.
        return reference->size();
    }
};

TEST_F(SymbolScannerWalkTest, RepositoryFilesGiveTheWholeTreeQuerysSymbols) {
    const std::filesystem::path root = repositoryRoot();
    const struct {
        const char* folder;
        // A floor, not an exact count, so fixtures can be added freely. It catches a folder that
        // has been emptied or files that no longer scan, where the loop below would otherwise
        // compare nothing and pass.
        std::size_t atLeastFiles;
    } folders[] = {
        {"tests/TolvanDaemon/fixtures/definitions/go", 5},
        {"tests/TolvanDaemon/fixtures/definitions/javascript", 8},
        {"tests/TolvanDaemon/fixtures/definitions/php", 10},
        {"tests/TolvanDaemon/fixtures/definitions/python", 8},
        {"tests/TolvanDaemon/fixtures/definitions/rust", 5},
        {"tests/TolvanDaemon/fixtures/definitions/shell", 3},
        {"tests/TolvanDaemon/fixtures/definitions/typescript", 6},
        {"TolvanSymbols/syntax", 4},
        {"TolvanSymbols/index", 10},
        {"tests/TolvanSymbols/fixtures", 1},
    };
    for (const auto& folder : folders) {
        SCOPED_TRACE(folder.folder);
        std::size_t files = 0;
        std::size_t symbols = 0;
        // The order of entries is unspecified, which does no harm as only sums are kept across
        // files. A folder that does not exist makes the iterator throw, which fails the test.
        for (const auto& entry : std::filesystem::recursive_directory_iterator(root / folder.folder)) {
            if (!entry.is_regular_file()) continue;
            // Relative names keep failure traces the same wherever the repository is checked out.
            const std::string relative = std::filesystem::relative(entry.path(), root).string();
            const std::string text = readAll(entry.path());
            // Files that give no symbol list, such as those of a kind the scanner does not read,
            // are left out before counting, so they do not help to reach the floor.
            if (!SymbolScanner::symbolsOfText(text, relative)) continue;
            ++files;
            symbols += expectSameSymbols(relative, text);
        }
        EXPECT_GE(files, folder.atLeastFiles);
        // Asked of the folder as a whole: a single file may have an empty list as long as another
        // one there has symbols.
        EXPECT_GT(symbols, 0u);
    }
}

TEST_F(SymbolScannerWalkTest, NestedDeclarationsOfEveryLanguageGiveTheWholeTreeQuerysSymbols) {
    for (const Sample& c : kNestedSamples) {
        const std::size_t found = expectSameSymbols(c.path, c.source);
        // Placed after the comparison, which sets its own trace; set earlier, the path would
        // appear twice in its failures. This one covers the count check below.
        SCOPED_TRACE(c.path);
        EXPECT_GT(found, 0u);
    }
}

// A text read again past an error takes its broken spans' names from the
// first reading, whose walk enters only the nodes reaching into those spans:
// it finds what the whole first tree's query finds there, names at a span's
// edges included.
TEST_F(SymbolScannerWalkTest, BrokenSpansGiveTheWholeTreeQuerysSymbols) {
    // Signatures written from the first column, where no separator fits.
    const std::string brokenInterface =
        "export interface X<E extends Env = Env> {\n"
        "<E2 extends Env = E>(a: E2): void\n"
        "<E2 extends Env = E>(b: E2): void\n"
        "<E2 extends Env = E>(c: E2): void\n"
        "}\n";
    // Each text has a definition before the break and more after it. The C initializer and the Go
    // map literal lack their closing brace, and the Python call leaves a parenthesis and a bracket
    // open. The TypeScript text breaks twice, with a sound declaration between, so more than one
    // span is involved; it is joined at run time, hence std::string here.
    const struct {
        const char* path;
        std::string source;
    } broken[] = {
        {"a.ts", "export type Before = number\n" + brokenInterface + "export type After = string\n" + brokenInterface +
                     "export class Last { run() {} }\n"},
        {"a.c",
         "int before(void) { return 1; }\nstatic int table[] = { 1, 2,\nstruct Inside { int a; };\n"
         "int after(int a) { return a; }\nstruct Later { int x; };\n"},
        {"a.go",
         "package p\n\nfunc Before() int { return 1 }\n\nfunc Broken() {\n\tx := map[string]int{\"a\": 1\n\t_ = "
         "x\n}\n\ntype After struct{ A int }\n\nfunc Later() After { return After{} }\n"},
        {"a.py",
         "import os\n\ndef before():\n    return 1\n\nCONFIG = dict(a=1,\n    b=[2, 3\n\ndef after():\n    return "
         "before()\n\nclass Later:\n    def run(self):\n        return after()\n"},
    };
    for (const auto& c : broken) {
        SCOPED_TRACE(c.path);
        const std::shared_ptr<SyntaxTree> tree = SyntaxTree::parse(c.path, c.source);
        // Has to stop the test, as the next line dereferences the tree.
        ASSERT_NE(tree, nullptr);
        // Keeps the sample honest: if a grammar came to accept this text in one reading, the
        // comparison below would still pass but no longer test the broken spans.
        EXPECT_NE(tree->firstReading(), nullptr);  // the text is read again past its error
        EXPECT_GT(expectSameSymbols(c.path, c.source), 0u);
    }
}

// One grammar pack: its nested sample, a text where one node holds several
// names, and the repository's real files in its language, if any.
struct PackFiles {
    // Doubles as the test's name suffix, so it must be unique among the rows and use only letters,
    // digits and underscores.
    const char* id;
    // Must be set whenever plural is, since the two are passed on together and a std::string
    // cannot be made from a null pointer.
    const char* pluralPath = nullptr;
    const char* plural = nullptr;
    // Files or folders relative to the repository root. Leaving it empty is a statement too: the
    // test then expects to have met no real file.
    std::vector<const char*> real = {};
};

// Takes the registered grammars and expectSameSymbols from the first base and GetParam from the
// second.
class KindWalkTest : public SymbolScannerWalkTest, public ::testing::WithParamInterface<PackFiles> {};

// The pack's plain patterns are found by the tree's kinds, the rest by the
// engine, and together they give the whole query's tags, symbol for symbol.
TEST_P(KindWalkTest, TheKindsAndTheQueryGiveTheSameTags) {
    const PackFiles& files = GetParam();
    const LanguagePack* pack = LanguagePacks::pack(files.id);
    ASSERT_NE(pack, nullptr);
    const auto compiled = CompiledPack::compiled(*pack);
    ASSERT_NE(compiled, nullptr);
    EXPECT_FALSE(compiled->kindPatterns().empty());
    // Only the patterns with predicates stay with the engine.
    const bool engineLeft = std::string_view(files.id) == "python" || std::string_view(files.id) == "elixir";
    // Holds in both directions: these two packs must have an engine query, and for any other pack
    // it must be null. A pack that gains its first pattern with predicates has to be added to the
    // condition above.
    EXPECT_EQ(compiled->engineQuery() != nullptr, engineLeft);

    std::size_t symbols = 0;
    // Packs are compared by address, which relies on both lookups handing out the same object for
    // a language. Samples of other languages are skipped.
    for (const Sample& sample : kNestedSamples)
        if (LanguagePacks::availablePack(sample.path) == pack) symbols += expectSameSymbols(sample.path, sample.source);
    if (files.plural) symbols += expectSameSymbols(files.pluralPath, files.plural);
    std::size_t realFiles = 0;
    for (const char* relative : files.real) {
        const std::filesystem::path path = repositoryRoot() / relative;
        std::vector<std::filesystem::path> found;
        // An entry may name a folder, searched at all depths, or a single file. Both end up in one
        // list, so the filter and the comparison below are written once.
        if (std::filesystem::is_directory(path)) {
            for (const auto& entry : std::filesystem::recursive_directory_iterator(path))
                if (entry.is_regular_file()) found.push_back(entry.path());
        } else {
            found.push_back(path);
        }
        for (const std::filesystem::path& file : found) {
            const std::string name = std::filesystem::relative(file, repositoryRoot()).string();
            // A folder may mix languages, so files of other packs are passed over before they are
            // counted.
            if (LanguagePacks::availablePack(name) != pack) continue;
            ++realFiles;
            symbols += expectSameSymbols(name, readAll(file));
        }
    }
    // Compares two truths: with entries in real, at least one file of this language must have
    // turned up; without any, as for tsx, both sides are false and the check passes.
    EXPECT_EQ(realFiles > 0, !files.real.empty());
    EXPECT_GT(symbols, 0u);
}

// Rows that stop after the third value use no real files. The lambda at the end names each test by
// its pack, so the first runs as
// EveryGrammarPack/KindWalkTest.TheKindsAndTheQueryGiveTheSameTags/c and can be selected alone.
INSTANTIATE_TEST_SUITE_P(
    EveryGrammarPack, KindWalkTest,
    ::testing::Values(
        PackFiles{
            "c",
            "b.c",
            // Both shapes of a function definition, whose patterns share the node's children.
            "enum { A, B, C };\nstruct P { int x, y; } p, q;\nint f(void), g(void);\nchar *h(void) { return 0; }\n"
            "int k(void) { return 1; }\n",
            {"tests/TolvanSymbols/fixtures"}},
        PackFiles{"cpp", "b.cpp", "struct A { int x, y; };\nclass B : A { void f(), g(); };\n", {"TolvanSymbols/scan"}},
        PackFiles{"python",
                  "b.py",
                  "a = b = 1\nclass C:\n    def m(self):\n        self.x, self.y = 1, 2\n",
                  {"tests/TolvanDaemon/fixtures/definitions/python"}},
        PackFiles{"go",
                  "b.go",
                  "package p\n\nconst a, b = 1, 2\n\nconst (\n\tA = iota\n\tB, C\n)\n\n"
                  "type T struct {\n\tX, Y int\n}\n",
                  {"tests/TolvanDaemon/fixtures/definitions/go"}},
        PackFiles{"javascript",
                  "b.js",
                  "export const a = 1, b = () => 2;\nlet f = function () {}, g = () => 1;\n",
                  {"tests/TolvanDaemon/fixtures/definitions/javascript"}},
        PackFiles{"typescript",
                  "b.ts",
                  "export const a = 1, b = 2;\nenum E { A, B = 2, C }\n",
                  {"tests/TolvanDaemon/fixtures/definitions/typescript"}},
        PackFiles{"tsx", "b.tsx", "export const a = 1, b = () => <i />;\n"},
        PackFiles{"php",
                  "b.php",
                  "<?php\nclass A { public $x, $y; const B = 1, C = 2; }\n",
                  {"tests/TolvanDaemon/fixtures/definitions/php"}},
        PackFiles{"rust",
                  "b.rs",
                  "struct P { x: i32, y: i32 }\nenum E { A, B(u8) }\n",
                  {"tests/TolvanDaemon/fixtures/definitions/rust"}},
        PackFiles{"bash", "b.sh", "a=1 b=2\nf() { :; }\n", {"tests/TolvanDaemon/fixtures/definitions/shell"}},
        PackFiles{"java", "B.java", "class B { int x, y; enum E { A, B } }\n"},
        PackFiles{"kotlin", "b.kt", "class B(val x: Int, val y: Int)\n"},
        PackFiles{"c_sharp", "b.cs", "class B { int x, y; enum E { A, B } }\n"},
        PackFiles{"ruby", "b.rb", "class B\n  X = Y = 1\n  def a; end\nend\n"},
        PackFiles{"lua", "b.lua", "local a, b = 1, 2\nfunction a.f() end\n"},
        PackFiles{"scala", "b.scala", "class B { val x, y = 1 }\n"},
        PackFiles{"swift", "b.swift", "struct B { var x = 1, y = 2 }\nenum E { case a, b }\n"},
        PackFiles{"zig", "b.zig", "const P = struct { x: i32, y: i32 };\n"},
        PackFiles{"elixir", "b.ex", "defmodule B do\n  def a, do: 1\n  def b, do: 2\nend\n"}),
    [](const ::testing::TestParamInfo<PackFiles>& info) { return std::string(info.param.id); });

TEST_F(SymbolScannerWalkTest, TheIndexedLanguagesStartTheQueryOnlyAtDeclarations) {
    // Each of these packs' definition patterns names its root's node type, so
    // its scans never need the query's visit of every node.
    for (const char* id : {"c", "cpp", "python", "go", "javascript", "typescript", "rust", "java"}) {
        SCOPED_TRACE(id);
        const LanguagePack* pack = LanguagePacks::pack(id);
        ASSERT_NE(pack, nullptr);
        const auto compiled = CompiledPack::compiled(*pack);
        ASSERT_NE(compiled, nullptr);
        EXPECT_FALSE(compiled->startsAnywhere());
    }
}

}  // namespace
}  // namespace tolvan
