#include "TolvanSymbols/packs/CppHeaders.h"

#include <gtest/gtest.h>

#include "TolvanCore/symbols/SourceSymbol.h"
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

}  // namespace
}  // namespace tolvan
