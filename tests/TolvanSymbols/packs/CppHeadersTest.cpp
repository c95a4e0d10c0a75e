#include "TolvanSymbols/packs/CppHeaders.h"

#include <algorithm>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "TolvanCore/symbols/SourceSymbol.h"
#include "TolvanSymbols/index/ReadingFacts.h"
#include "TolvanSymbols/packs/LanguagePack.h"
#include "TolvanSymbols/scan/SymbolScanner.h"
#include "tests/TolvanSymbols/BuiltGrammars.h"

namespace tolvan {
namespace {

TEST(CppHeaders, AHeadersTextIsCppByWhatOnlyCppDeclares) {
    const struct {
        const char* text;
        bool cpp;
    } cases[] = {
        {"namespace mylib {\nint f();\n}\n", true},
        {"namespace {\nint hidden;\n}\n", true},
        {"  class MYLIB_EXPORT Widget;\n", true},
        {"class Widget : public Base {\n};\n", true},
        {"template <typename T>\nT twice(T x);\n", true},
        {"template<class T> struct Box;\n", true},
        {"#ifdef __cplusplus\nextern \"C\" {\n#endif\nint c_call(void);\n", true},
        // C: words inside other words, comments and prose do not count
        {"struct point { int x, y; };\nint norm(struct point *p);\n", false},
        {"int subclass_count;\n#define classify(x) (x)\n", false},
        {"/*\n * The class of a value, as a namespace would hold it.\n */\nint kind(void);\n", false},
        {"int namespace_id(void); /* template <x> */\n", false},
        {"typedef struct templated templated;\n", false},
        {"", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(CppHeaders::textIsCpp(c.text), c.cpp);
    }
    for (const char* path : {"a.h", "include/lib/a.H"}) EXPECT_TRUE(CppHeaders::isAmbiguousHeader(path));
    for (const char* path : {"a.hpp", "a.c", "a.cpp", "h", "a.h.in"}) EXPECT_FALSE(CppHeaders::isAmbiguousHeader(path));
}

// Annotation macros are blanked where they stand before a declaration's
// name, to spaces of their own length; what could be a type, a call or a
// constant is left as written.
TEST(CppHeaders, AnnotationMacrosBeforeADeclarationAreBlanked) {
    const struct {
        const char* text;
        const char* blanked;
    } cases[] = {
        {"SPDLOG_API void f();\n", "           void f();\n"},
        {"class MYLIB_EXPORT Widget {};\n", "class              Widget {};\n"},
        {"  static GTEST_API_ bool flag;\n", "  static            bool flag;\n"},
        {"std::string SPDLOG_INLINE getenv(const char *f);\n", "std::string               getenv(const char *f);\n"},
        {"void SPDLOG_INLINE pool::post(int n)\n", "void               pool::post(int n)\n"},
        // left as written
        {"#define SPDLOG_API __declspec(dllexport)\n", "#define SPDLOG_API __declspec(dllexport)\n"},
        {"MY_MACRO(x);\nFILE *f;\nconst MY_TYPE value;\n", "MY_MACRO(x);\nFILE *f;\nconst MY_TYPE value;\n"},
        {"return LIB_MODE + x;\ncase LIB_A: break;\n", "return LIB_MODE + x;\ncase LIB_A: break;\n"},
        {"int x = A_B c;\n", "int x = A_B c;\n"},
        // a capitals word right before the declared name is its type
        {"  PI_UINT32 cmd_type;\n", "  PI_UINT32 cmd_type;\n"},
        {"struct SECURITY_HDR sec_hdr;\n", "struct SECURITY_HDR sec_hdr;\n"},
        {"typedef OLD_REC NEW_REC;\n", "typedef OLD_REC NEW_REC;\n"},
        {"FLAG_T ready : 1;\nRE_TYPE a, b;\nSYM_HEAD q[4];\n", "FLAG_T ready : 1;\nRE_TYPE a, b;\nSYM_HEAD q[4];\n"},
        {"typedef long LARGE_INT __attribute__ ((mode (DI)));\n",
         "typedef long LARGE_INT __attribute__ ((mode (DI)));\n"},
        {"int f(MY_TYPE value);\n", "int f(MY_TYPE value);\n"},
        // ... but an annotation still where more of the declaration follows
        {"MEM_STATIC BIT_status BIT_reload(void);\n", "           BIT_status BIT_reload(void);\n"},
        {"LIB_INLINE std::tuple<int, int> f::split(int x)\n", "           std::tuple<int, int> f::split(int x)\n"},
        {"LIB_INLINE pool::pool(int n)\n", "           pool::pool(int n)\n"},
        {"class LIB_API Widget : public Base {\n", "class         Widget : public Base {\n"},
        // an annotation called with arguments before what it annotates
        {"LIB_DEPRECATED(\"use g()\")\nvoid f();\n", "                         \nvoid f();\n"},
        {"  LIB_DEPRECATED(\"a (b) \\\"c)\\\"\") void f();\n", "                                 void f();\n"},
        {"LIB_ALIGN(16)\n\n  ~Widget();\n", "             \n\n  ~Widget();\n"},
        // ... but a call that is a statement, or that code goes on from
        {"TEST_CASE(geo, area)\n{\n", "TEST_CASE(geo, area)\n{\n"},
        {"LOG_AT(level)\n    << text;\n", "LOG_AT(level)\n    << text;\n"},
        {"LIB_CHECK(x) + 1;\n", "LIB_CHECK(x) + 1;\n"},
        {"LIB_ONCE(x)\n#endif\n", "LIB_ONCE(x)\n#endif\n"},
        {"LIB_OPEN(x,\n    y) void f();\n", "LIB_OPEN(x,\n    y) void f();\n"},
        {"x = LIB_WRAP(y) z;\n", "x = LIB_WRAP(y) z;\n"},
        // a macro alone on its line between statements, but never a last
        // enumerator or an operand
        {"#include <x>\nLIB_NS_BEGIN\nint f();\nLIB_NS_END\n", "#include <x>\n            \nint f();\n          \n"},
        {"int f() {\n  return 1;\n}\n// closes\nLIB_NS_END\n", "int f() {\n  return 1;\n}\n// closes\n          \n"},
        {"enum mode {\n  MODE_ON,\n  MODE_OFF\n};\n", "enum mode {\n  MODE_ON,\n  MODE_OFF\n};\n"},
        {"enum mode {\n  MODE_ONLY\n};\n", "enum mode {\n  MODE_ONLY\n};\n"},
        {"int x = 1 +\n  LIB_BASE;\n", "int x = 1 +\n  LIB_BASE;\n"},
        {"int x = f(1,\n  LIB_BASE\n);\n", "int x = f(1,\n  LIB_BASE\n);\n"},
        // the lines a backslash joins to a directive stay as written
        {"#define LIB_CASE(name) \\\n  LIB_CASE_AT(name, 1)\n\nstruct shape;\n",
         "#define LIB_CASE(name) \\\n  LIB_CASE_AT(name, 1)\n\nstruct shape;\n"},
        {"#define LIB_EXPORT \\\n  LIB_API\nLIB_EXPORT int f();\n",
         "#define LIB_EXPORT \\\n  LIB_API\n           int f();\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(CppHeaders::withoutAnnotations(c.text), c.blanked);
    }
}

// A `.h` header is read as C++ where its text is C++ or its root holds C++
// sources, so its classes, namespaces, templates and inline methods are
// declarations; a C header of a C root stays C.
TEST(CppHeaders, AHeaderOfCppTextOrOfACppRootIsScannedAsCpp) {
    const testing::RegisteredGrammars grammars{"c", "cpp"};
    const auto names = [](const std::vector<SourceSymbol>& symbols) {
        std::string out;
        for (const SourceSymbol& s : symbols) out += (out.empty() ? "" : " ") + s.name;
        return out;
    };
    const char* plain = "struct Point {\n  int x;\n  int norm() const { return x; }\n};\nint area(int w);\n";
    const char* classes =
        "namespace geo {\nclass Shape {\n public:\n  virtual double area() const = 0;\n};\n"
        "template <typename T>\nstruct Box {\n  T value;\n};\n}  // namespace geo\n";
    const struct {
        const char* path;
        const char* text;
        bool rootHoldsCpp;
        const char* symbols;
    } cases[] = {
        {"include/geo.h", classes, false, "geo Shape area Box value"},
        {"include/point.h", plain, true, "Point x norm"},
        {"include/point.h", plain, false, "Point"},
        {"src/point.c", plain, true, "Point"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.path) + (c.rootHoldsCpp ? " in a C++ root" : ""));
        SymbolScanner scanner;
        scanner.setRootHoldsCpp(c.rootHoldsCpp);
        const auto scanned = scanner.scan(c.text, c.path, "/root");
        ASSERT_TRUE(scanned.has_value());
        EXPECT_EQ(names(scanned->symbols), c.symbols);
    }
}

// Where only C++ is installed, a `.h` header is read, as C++, whatever its
// text and root.
TEST(CppHeaders, AHeaderWithoutTheCPackIsReadAsCpp) {
    const testing::RegisteredGrammars grammars{"cpp"};
    SymbolScanner scanner;
    const auto scanned = scanner.scan("struct Point {\n  int x;\n};\nint area(int w);\n", "include/point.h", "/root");
    ASSERT_TRUE(scanned.has_value());
    std::string names;
    for (const SourceSymbol& s : scanned->symbols) names += (names.empty() ? "" : " ") + s.name;
    EXPECT_EQ(names, "Point x");
}

// A C header of a root that holds C++ is read as C++ with its facts; a
// capitals word that is a field's or a typedef's type must not cost the
// declaration its name there.
TEST(CppHeaders, ACHeadersDeclarationsWithCapitalsTypesKeepTheirNamesInACppRoot) {
    const testing::RegisteredGrammars grammars{"c", "cpp"};
    const struct {
        const char* text;
        const char* name;
    } cases[] = {
        {"struct fddi {\n\tPI_UINT32\tcmd_type;\n};\n", "cmd_type"},
        {"struct ntfs {\n  struct SECURITY_HDR sec_hdr; // 0x14\n};\n", "sec_hdr"},
        {"struct mpt {\n  union RAID_CONTEXT_UNION ctx;\n};\n", "ctx"},
        {"struct re {\n  RE_TRANSLATE_TYPE trans, back;\n};\n", "trans"},
        {"struct sym {\n  SYM_QUEHEAD started_ccbq;\n};\n", "started_ccbq"},
        {"struct hw {\n  FLAG_T ready : 1;\n};\n", "ready"},
        {"typedef struct { int n; } TEX_A_REC;\ntypedef TEX_A_REC TEX_B_REC;\n", "TEX_B_REC"},
        {"typedef long\t\tLARGE_INTEGER __attribute__ ((__mode__ (__DI__)));\n", "LARGE_INTEGER"},
        // annotations are still read as blanks
        {"MEM_STATIC BIT_status BIT_reload(BIT_t* b)\n{\n  return 0;\n}\n", "BIT_reload"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        SymbolScanner scanner([](const LanguagePack& language, SyntaxTree& tree, const std::string& path) {
            return ReadingFacts::fileFacts(*language.references, tree, path);
        });
        scanner.setRootHoldsCpp(true);
        const auto scanned = scanner.scan(c.text, "include/dev.h", "/root");
        ASSERT_TRUE(scanned.has_value());
        ASSERT_TRUE(scanned->facts.has_value());
        const auto& symbols = scanned->symbols;
        EXPECT_TRUE(
            std::any_of(symbols.begin(), symbols.end(), [&](const SourceSymbol& s) { return s.name == c.name; }))
            << "listed: " << [&] {
                   std::string out;
                   for (const SourceSymbol& s : symbols) out += s.name + " ";
                   return out;
               }();
    }
}

// The symbols of a file of a C++ root, read by the index's own scan (with
// the file's facts, annotation macros blanked) or by the tags scan alone.
std::vector<SourceSymbol> symbolsInACppRoot(const std::string& text, const char* path, bool withFacts) {
    SymbolScanner scanner =
        withFacts ? SymbolScanner([](const LanguagePack& language, SyntaxTree& tree, const std::string& file) {
            return ReadingFacts::fileFacts(*language.references, tree, file);
        })
                  : SymbolScanner();
    scanner.setRootHoldsCpp(true);
    const auto scanned = scanner.scan(text, path, "/root");
    return scanned ? scanned->symbols : std::vector<SourceSymbol>{};
}

std::vector<SourceSymbol> named(const std::vector<SourceSymbol>& symbols, std::string_view name) {
    std::vector<SourceSymbol> out;
    std::copy_if(symbols.begin(), symbols.end(), std::back_inserter(out),
                 [&](const SourceSymbol& s) { return s.name == name; });
    return out;
}

// A field is listed whatever its declarator wraps its name in, in a `.h`
// header of a C++ root as in C++'s own sources: once, as a property of its
// class, at its name; a method declared beside it stays a method.
TEST(CppHeaders, AFieldIsListedWhateverItsDeclaratorWrapsItsNameIn) {
    const testing::RegisteredGrammars grammars{"c", "cpp"};
    const struct {
        const char* member;
        const char* name;  // its only occurrence in the member
    } cases[] = {
        {"  SYM_QUEHEAD started[4];", "started"},
        {"  int counts[2][3];", "counts"},
        {"  char cube[2][3][4];", "cube"},
        {"  u8 coef[4][2][2][6][6][4];", "coef"},
        {"  char name[NAME_MAX + 1];", "name"},
        {"  static constexpr int k[] = {1};", "k"},
        {"  int flex[];", "flex"},
        {"  struct item *items[2];", "items"},
        {"  const char *const names[3];", "names"},
        {"  int *grid[2][2];", "grid"},
        {"  int **rows[2];", "rows"},
        {"  int (*p)[4];", "p"},
        {"  int (*planes)[4][4];", "planes"},
        {"  int (&r)[4];", "r"},
        {"  int *ptr;", "ptr"},
        {"  char **argv;", "argv"},
        {"  char ***cube_p;", "cube_p"},
        {"  const Node &node;", "node"},
        {"  Node &&moved;", "moved"},
        {"  void (*cb)(int);", "cb"},
        {"  void (**cbs)(int);", "cbs"},
        {"  void (*handlers[4])(int);", "handlers"},
        {"  int *(*make)(int);", "make"},
        {"  void *(*start_routine)(void *);", "start_routine"},
        {"  const s8 (*limits)[BW_NUM][NTX_NUM];", "limits"},
        {"  unsigned char head, tail[2];", "tail"},
        {"  int x, *y;", "y"},
    };
    for (const bool withFacts : {true, false})
        for (const char* path : {"include/box.h", "src/box.hpp", "src/box.cpp"})
            for (const char* opening : {"struct box {\n", "class box {\n public:\n"})
                for (const auto& c : cases) {
                    const std::string text = std::string(opening) + c.member + "\n  int size() const;\n};\n";
                    SCOPED_TRACE(std::string(path) + (withFacts ? " with facts: " : ": ") + text);
                    const std::vector<SourceSymbol> symbols = symbolsInACppRoot(text, path, withFacts);
                    const std::vector<SourceSymbol> field = named(symbols, c.name);
                    ASSERT_EQ(field.size(), 1u);
                    EXPECT_EQ(field[0].kind, SymbolKind::Property);
                    EXPECT_EQ(field[0].container, std::optional<std::string>("box"));
                    EXPECT_EQ(field[0].line, std::string_view(opening).ends_with("public:\n") ? 3 : 2);
                    EXPECT_EQ(field[0].column, static_cast<std::int64_t>(std::string_view(c.member).find(c.name)));
                    const std::vector<SourceSymbol> size = named(symbols, "size");
                    ASSERT_EQ(size.size(), 1u);
                    EXPECT_EQ(size[0].kind, SymbolKind::Method);
                }
}

// A function or method that returns a pointer or a reference is listed as
// one that returns a value is, declared or defined, in its class or out of
// it (a method defined out of line, as `count` is, by its name alone); a
// function only declared at file scope is not listed, whatever it returns.
TEST(CppHeaders, AFunctionReturningAPointerOrAReferenceIsListed) {
    const testing::RegisteredGrammars grammars{"c", "cpp"};
    const char* text =
        "struct box {\n"
        "  char *name();\n"
        "  const Item &at(int i) const;\n"
        "  Node **slot();\n"
        "  int *begin() { return 0; }\n"
        "  Item &&take();\n"
        "  void (*cb)(int);\n"
        "};\n"
        "char *box::label() { return 0; }\n"
        "Item &box::front() { return *first; }\n"
        "int box::count() { return 0; }\n"
        "static inline struct leaf *leaf_of(void *p) { return 0; }\n"
        "const Item &item_of(int n) { return items[n]; }\n"
        "Item &&moved_item() { return static_cast<Item &&>(spare); }\n"
        "Item *found_item(int n);\n"
        "const Item &kept_item(int n);\n";
    const struct {
        const char* name;
        SymbolKind kind;
        const char* container;
        std::int64_t line;  // 0: not listed
    } cases[] = {
        {"name", SymbolKind::Method, "box", 2},           {"at", SymbolKind::Method, "box", 3},
        {"slot", SymbolKind::Method, "box", 4},           {"begin", SymbolKind::Method, "box", 5},
        {"take", SymbolKind::Method, "box", 6},           {"cb", SymbolKind::Property, "box", 7},
        {"label", SymbolKind::Method, nullptr, 9},        {"front", SymbolKind::Method, nullptr, 10},
        {"count", SymbolKind::Method, nullptr, 11},       {"leaf_of", SymbolKind::Function, nullptr, 12},
        {"item_of", SymbolKind::Function, nullptr, 13},   {"moved_item", SymbolKind::Function, nullptr, 14},
        {"found_item", SymbolKind::Function, nullptr, 0}, {"kept_item", SymbolKind::Function, nullptr, 0},
    };
    for (const bool withFacts : {true, false})
        for (const char* path : {"include/box.h", "src/box.hpp", "src/box.cpp"}) {
            const std::vector<SourceSymbol> symbols = symbolsInACppRoot(text, path, withFacts);
            for (const auto& c : cases) {
                SCOPED_TRACE(std::string(path) + (withFacts ? " with facts: " : ": ") + c.name);
                const std::vector<SourceSymbol> found = named(symbols, c.name);
                if (c.line == 0) {
                    EXPECT_TRUE(found.empty());
                    continue;
                }
                ASSERT_EQ(found.size(), 1u);
                EXPECT_EQ(found[0].kind, c.kind);
                EXPECT_EQ(found[0].container,
                          c.container ? std::optional<std::string>(c.container) : std::optional<std::string>());
                EXPECT_EQ(found[0].line, c.line);
            }
        }
}

// Read as C++, a C header keeps the unions C lists.
TEST(CppHeaders, AUnionOfACHeaderIsListedInACppRoot) {
    const testing::RegisteredGrammars grammars{"c", "cpp"};
    const char* text = "union value {\n  long l;\n  char bytes[8];\n};\n";
    for (const bool rootHoldsCpp : {false, true}) {
        SCOPED_TRACE(rootHoldsCpp ? "read as C++" : "read as C");
        SymbolScanner scanner;
        scanner.setRootHoldsCpp(rootHoldsCpp);
        const auto scanned = scanner.scan(text, "include/value.h", "/root");
        ASSERT_TRUE(scanned.has_value());
        const auto value = std::find_if(scanned->symbols.begin(), scanned->symbols.end(),
                                        [](const SourceSymbol& s) { return s.name == "value"; });
        ASSERT_NE(value, scanned->symbols.end());
        EXPECT_EQ(value->kind, SymbolKind::Class);
        EXPECT_EQ(value->line, 1);
    }
}

}  // namespace
}  // namespace tolvan
