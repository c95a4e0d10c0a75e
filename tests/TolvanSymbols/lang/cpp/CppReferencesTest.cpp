#include "TolvanSymbols/lang/cpp/CppReferences.h"

#include <gtest/gtest.h>

#include "tests/TolvanSymbols/BuiltGrammars.h"
#include "tests/TolvanSymbols/lang/LangTestSupport.h"
#include "tests/TolvanSymbols/lang/SourceProject.h"

namespace tolvan {
namespace {

using testing::SiteCase;
using Rows = std::vector<Definition>;

class CppReferencesTest : public ::testing::Test {
protected:
    testing::RegisteredGrammars grammars{"cpp"};
};

// A small library as C++ libraries are written: classes in namespaces with
// members declared in the body and defined out of line in a file of their
// own, a base class, an unscoped enum in a namespace, a free function
// declared in one file and defined in another, smart pointers and locals.
const testing::SourceProject::Files kLibrary = {
    {"include/lib/sink.hpp", R"(#pragma once
namespace lib {
namespace level {
enum level_enum { trace, info, off };
}
class sink {
public:
    virtual ~sink() = default;
    void flush();
protected:
    int count_ = 0;
};
}  // namespace lib
)"},
    {"include/lib/logger.hpp", R"(#pragma once
#include <memory>
#include "lib/sink.hpp"
namespace lib {
class logger : public sink {
public:
    explicit logger(int size);
    void log(level::level_enum lvl, const char* text);
    std::shared_ptr<sink> target_;
    bool enabled_ = true;
};
void info(const char* text);
}  // namespace lib
)"},
    {"include/lib/logger-inl.hpp", R"(#pragma once
#include "lib/logger.hpp"
namespace lib {
inline logger::logger(int size) : enabled_(size > 0) {}
inline void logger::log(level::level_enum lvl, const char* text) {
    if (!enabled_) return;
    for (int i = 0; i < lvl; ++i) {
        target_->flush();
    }
    auto copy = text;
    count_ += copy != nullptr;
}
}  // namespace lib
)"},
    {"src/lib.cpp", R"(#include "lib/logger.hpp"
namespace lib {
void info(const char* text) {
    logger made(3);
    made.log(level::info, text);
    std::shared_ptr<logger> shared;
    shared->enabled_ = false;
}
}  // namespace lib
int main(int argc, char** argv) {
    lib::info(argv[0]);
    lib::logger l(argc);
    l.log(lib::level::off, "x");
    return 0;
}
)"},
};

TEST_F(CppReferencesTest, NamesLeadToLocalsMembersTypesAndNamespaceMembers) {
    const testing::SourceProject project(kLibrary);
    const std::vector<SiteCase> cases = {
        // locals and parameters
        {"include/lib/logger-inl.hpp", "i < lv|l;", Rows{{"include/lib/logger-inl.hpp", 5, "lvl"}}},
        {"include/lib/logger-inl.hpp", "++|i)", Rows{{"include/lib/logger-inl.hpp", 7, "i"}}},
        {"include/lib/logger-inl.hpp", "auto copy = te|xt;", Rows{{"include/lib/logger-inl.hpp", 5, "text"}}},
        {"include/lib/logger-inl.hpp", "co|py != nullptr", Rows{{"include/lib/logger-inl.hpp", 10, "copy"}}},
        {"src/lib.cpp", "lib::info(ar|gv[0])", Rows{{"src/lib.cpp", 10, "argv"}}},
        // members of the class a method belongs to, and of its base
        {"include/lib/logger-inl.hpp", "if (!enab|led_)", Rows{{"include/lib/logger.hpp", 10, "enabled_"}}},
        {"include/lib/logger-inl.hpp", ": enab|led_(size", Rows{{"include/lib/logger.hpp", 10, "enabled_"}}},
        {"include/lib/logger-inl.hpp", "cou|nt_ +=", Rows{{"include/lib/sink.hpp", 11, "count_"}}},
        // a member through a pointer the class holds, and through locals: the definition first
        {"include/lib/logger-inl.hpp", "target_->fl|ush()", Rows{{"include/lib/sink.hpp", 9, "flush"}}},
        {"src/lib.cpp", "made.l|og(", Rows{{"include/lib/logger-inl.hpp", 5, "log"}}},
        {"src/lib.cpp", "shared->enab|led_", Rows{{"include/lib/logger.hpp", 10, "enabled_"}}},
        {"src/lib.cpp", "l.l|og(lib", Rows{{"include/lib/logger-inl.hpp", 5, "log"}}},
        // types, plain and qualified
        {"src/lib.cpp", "    logg|er made", Rows{{"include/lib/logger.hpp", 5, "logger"}}},
        {"src/lib.cpp", "lib::logg|er l(", Rows{{"include/lib/logger.hpp", 5, "logger"}}},
        {"include/lib/logger.hpp", "public si|nk {", Rows{{"include/lib/sink.hpp", 6, "sink"}}},
        {"include/lib/logger.hpp", "level::level_en|um lvl", Rows{{"include/lib/sink.hpp", 4, "level_enum"}}},
        // namespace members: a function's definition before its declaration, enumerators
        {"src/lib.cpp", "lib::in|fo(argv", Rows{{"src/lib.cpp", 3, "info"}}},
        {"src/lib.cpp", "made.log(level::in|fo", Rows{{"include/lib/sink.hpp", 4, "info"}}},
        {"src/lib.cpp", "lib::level::o|ff", Rows{{"include/lib/sink.hpp", 4, "off"}}},
        // what it does not know is left to the search by name
        {"src/lib.cpp", "std::shared_p|tr<logger>", std::nullopt},
    };
    testing::expectSites(project, cases);
}

// Macros and declarations under preprocessor conditions: the branch the
// project's own definitions make active answers first (a macro nobody
// defines, a platform's or an option's, is taken as not defined, and one
// only another source file defines holds in that file's build alone); an
// annotation macro before a declaration is no type, and a template's
// parameter is declared in the template.
TEST_F(CppReferencesTest, ActiveBranchesAnnotationsAndTemplateParameters) {
    const testing::SourceProject project(
        {{"include/lib/config.hpp", R"(#pragma once
#ifdef LIB_COMPILED
#    define LIB_API __attribute__((visibility("default")))
#    define LIB_INLINE
#else
#    define LIB_API
#    define LIB_HEADER_ONLY
#    define LIB_INLINE inline
#endif
#if defined(_WIN32) && defined(LIB_WIDE)
using name_t = std::wstring;
#else
using name_t = std::string;
#endif
#ifndef LIB_HEADER_ONLY
#    define LIB_MODE 1
#else
#    define LIB_MODE 2
#endif
namespace lib {
class LIB_API widget {
public:
    template <typename Value>
    void put(const Value& value);
    name_t label_;
};
LIB_API int count();
}  // namespace lib
#if defined(_WIN32) || (defined(_WIN64))
#    define LIB_EOL "\r\n"
#elif defined(LIB_OLD_MAC) || defined(LIB_MAC)
#    define LIB_EOL "\r"
#else
#    define LIB_EOL "\n"
#endif
#if defined(_WIN32) || defined(LIB_CLASSIC)
#    define LIB_SEP '\\'
#else
#    define LIB_SEP '/'
#endif
#if defined(__GNUC__) || defined(__clang__)
#    define LIB_PURE __attribute__((pure))
#elif defined(_MSC_VER)
#    define LIB_PURE __declspec(noalias)
#else
#    define LIB_PURE
#endif
#ifdef LIB_TEST_ONLY
#    define LIB_NAME "test"
#else
#    define LIB_NAME "lib"
#endif
)"},
         {"include/lib/classic.hpp", "#define LIB_CLASSIC 1\n"},
         // An option a test defines for its own build alone, and a
         // macro two tests each define.
         {"tests/name_test.cpp",
          "#define LIB_TEST_ONLY\n#define LIB_FIXTURE \"name\"\n"
          "#include \"lib/config.hpp\"\n"
          "const char* n() { return LIB_NAME LIB_FIXTURE; }\n"},
         {"tests/sep_test.cpp", "#define LIB_FIXTURE \"sep\"\nconst char* s() { return LIB_FIXTURE; }\n"},
         {"src/widget.cpp", R"(#include "lib/config.hpp"
namespace lib {
LIB_INLINE int count() { return LIB_MODE; }
template <typename Value>
void widget::put(const Value& value) {
    name_t copy = label_;
}
std::string LIB_INLINE describe(const widget& w) { return w.label_; }
}  // namespace lib
const char* eol() { return LIB_EOL; }
char sep() { return LIB_SEP; }
LIB_PURE int pure();
const char* name() { return LIB_NAME; }
)"}});
    const std::vector<SiteCase> cases = {
        {"src/widget.cpp", "LIB_INL|INE int count", Rows{{"include/lib/config.hpp", 8, "LIB_INLINE"}}},
        {"src/widget.cpp", "std::string LIB_IN|LINE describe", Rows{{"include/lib/config.hpp", 8, "LIB_INLINE"}}},
        {"src/widget.cpp", "return LIB_MO|DE;", Rows{{"include/lib/config.hpp", 18, "LIB_MODE"}}},
        // An `||` of platforms and options: none defined, the branch after
        // them; one defined, its own.
        {"src/widget.cpp", "return LIB_E|OL;", Rows{{"include/lib/config.hpp", 34, "LIB_EOL"}}},
        {"src/widget.cpp", "return LIB_S|EP;", Rows{{"include/lib/config.hpp", 37, "LIB_SEP"}}},
        // The compiler's own macros count as defined, another platform's as not.
        {"src/widget.cpp", "LIB_PU|RE int pure", Rows{{"include/lib/config.hpp", 42, "LIB_PURE"}}},
        // An option only a test's source defines holds in that test alone;
        // a macro each of two tests defines is the asking test's own.
        {"src/widget.cpp", "return LIB_NA|ME;", Rows{{"include/lib/config.hpp", 51, "LIB_NAME"}}},
        {"tests/name_test.cpp", "return LIB_NA|ME", Rows{{"include/lib/config.hpp", 49, "LIB_NAME"}}},
        {"tests/sep_test.cpp", "return LIB_FIX|TURE;", Rows{{"tests/sep_test.cpp", 1, "LIB_FIXTURE"}}},
        {"tests/name_test.cpp", "LIB_NAME LIB_FIX|TURE;", Rows{{"tests/name_test.cpp", 2, "LIB_FIXTURE"}}},
        {"src/widget.cpp", "    name|_t copy", Rows{{"include/lib/config.hpp", 13, "name_t"}}},
        {"include/lib/config.hpp", "class LIB_API wid|get {", Rows{{"include/lib/config.hpp", 21, "widget"}}},
        {"src/widget.cpp", "const Val|ue& value) {", Rows{{"src/widget.cpp", 4, "Value"}}},
        {"include/lib/config.hpp", "void put(const Val|ue& value);", Rows{{"include/lib/config.hpp", 23, "Value"}}},
        {"src/widget.cpp", "copy = lab|el_;", Rows{{"include/lib/config.hpp", 25, "label_"}}},
        {"src/widget.cpp", "w.lab|el_;", Rows{{"include/lib/config.hpp", 25, "label_"}}},
        // a definition's own name is itself, before the declaration
        {"src/widget.cpp", "LIB_INLINE int cou|nt()", Rows{{"src/widget.cpp", 3, "count"}}},
    };
    testing::expectSites(project, cases);
    // The class behind its export macro is the class's own declaration.
    bool declared = false;
    for (const TypeFacts& t : project.facts("include/lib/config.hpp").types)
        declared = declared || (t.name == "widget" && t.module == "lib" && t.line == 21);
    EXPECT_TRUE(declared);
}

// A type named in more than one place answers the declaration its file can
// reach: its own file's, then a header a build includes, before a header of
// the documentation no build compiles and before another source file's own
// struct (a test's, named like the library's class).
TEST_F(CppReferencesTest, ATypeAnswersTheDeclarationItsFileCanInclude) {
    const char* const header =
        "namespace lib {\nclass shape {\npublic:\n    int area() const;\n};\n}  // namespace lib\n";
    const char* const use =
        "#include \"lib/shape.hpp\"\nusing namespace lib;\nint use() {\n    shape s;\n    return s.area();\n}\n";
    const char* const check = "struct shape {\n    int w;\n};\nint check() {\n    shape s;\n    return s.w;\n}\n";
    const struct {
        const char* name;
        testing::SourceProject::Files files;
        std::vector<SiteCase> cases;
    } projects[] = {
        {"a documentation header",
         {{"docs/guide/shape.hpp", "namespace lib {\nclass shape {};\n}  // namespace lib\n"},
          {"include/lib/shape.hpp", header},
          {"src/use.cpp", use}},
         {{"src/use.cpp", "    sha|pe s;", Rows{{"include/lib/shape.hpp", 2, "shape"}}}}},
        {"a test's own struct",
         {{"check/shape_check.cpp", check}, {"include/lib/shape.hpp", header}, {"src/use.cpp", use}},
         {{"src/use.cpp", "    sha|pe s;", Rows{{"include/lib/shape.hpp", 2, "shape"}}},
          {"check/shape_check.cpp", "    sha|pe s;", Rows{{"check/shape_check.cpp", 1, "shape"}}}}},
    };
    for (const auto& p : projects) {
        SCOPED_TRACE(p.name);
        const testing::SourceProject project(p.files);
        testing::expectSites(project, p.cases);
    }
}

// A header behind an include guard, and a macro's default under a test of
// its own name, are read as a build reads them the first time: the guard's
// branch and the default stand, though the project defines both macros. A
// class whose method an annotation called with arguments precedes is still
// the class.
TEST_F(CppReferencesTest, AGuardedHeaderAndAMacrosDefaultAreRead) {
    const testing::SourceProject project(
        {{"include/geo/shape.hpp", R"(#ifndef GEO_SHAPE_H
#define GEO_SHAPE_H
#if !defined(GEO_API)
#define GEO_API
#endif
#if defined(GEO_NO_WIDE)
using length_t = int;
#else
using length_t = long long;
#endif
namespace geo {
class GEO_API shape {
public:
    length_t width_;
    GEO_DEPRECATED("use the length_t form")
    void resize(const char* text, int unit) {
        resize(length_t(text[0]), unit);
    }
    void resize(length_t to, int unit);
};
}
#endif
)"},
         {"check/shape_check.cpp", "struct shape {\n    int w;\n};\n"},
         {"check/area_check.cpp", "struct area_case {\n    using shape = geo::shape;\n};\n"},
         {"include/geo/area.hpp", R"(#ifndef GEO_AREA_H
#define GEO_AREA_H
namespace geo {
using length_t = long;
class GEO_API area {
    using length_t = int;
    shape of_;
    length_t size_;
};
}
#endif
)"},
         {"src/use.cpp", R"(#include "geo/shape.hpp"
#ifndef GEO_TRACE
#define GEO_TRACE_ON 1
#endif
GEO_API int count();
length_t area(const geo::shape& s) { return s.width_ + GEO_TRACE_ON; }
void geo::shape::resize(length_t to, int unit) {}
int made() { return geo::shape().width_; }
)"}});
    const std::vector<SiteCase> cases = {
        {"src/use.cpp", "GEO_A|PI int count", Rows{{"include/geo/shape.hpp", 4, "GEO_API"}}},
        {"src/use.cpp", "length|_t area", Rows{{"include/geo/shape.hpp", 9, "length_t"}}},
        {"src/use.cpp", "const geo::sha|pe& s", Rows{{"include/geo/shape.hpp", 12, "shape"}}},
        // A test's alias of the same name inside its own struct is not it.
        {"include/geo/area.hpp", "    sha|pe of_;", Rows{{"include/geo/shape.hpp", 12, "shape"}}},
        // A class's own alias before the namespace's of the same name.
        {"include/geo/area.hpp", "    length|_t size_;", Rows{{"include/geo/area.hpp", 6, "length_t"}}},
        // ... nor where the class qualifies a method's definition.
        {"src/use.cpp", "void geo::sha|pe::resize", Rows{{"include/geo/shape.hpp", 12, "shape"}}},
        // ... nor where a call makes one.
        {"src/use.cpp", "return geo::sha|pe()", Rows{{"include/geo/shape.hpp", 12, "shape"}}},
        // A branch that defines another macro keeps its test.
        {"src/use.cpp", "GEO_TRACE|_ON; }", Rows{{"src/use.cpp", 3, "GEO_TRACE_ON"}}},
    };
    testing::expectSites(project, cases);
}

// A namespace answers the opening a build reads first: through the headers
// the file includes, each header's own includes before its opening (read
// through a header that opens none, as one that gathers the library's
// headers), and the file's own opening only where no header it includes
// opens it.
TEST_F(CppReferencesTest, ANamespaceAnswersTheOpeningItsFileReadsFirst) {
    const testing::SourceProject project(
        {{"include/geo/base.hpp", "#pragma once\n#include <cstddef>\nnamespace geo {\nstruct unit {};\n}\n"},
         {"include/geo/config.hpp", "#pragma once\n#include \"base.hpp\"\nnamespace geo {\nusing count_t = int;\n}\n"},
         {"include/geo/shape.hpp", "#pragma once\n#include \"geo/config.hpp\"\nnamespace geo {\nclass shape {};\n}\n"},
         {"include/geo/zone.hpp", "#pragma once\nnamespace geo {\nclass zone {};\n}\n"},
         {"src/use.cpp",
          "#include <vector>\n#include \"geo/shape.hpp\"\n#include \"geo/zone.hpp\"\nnamespace geo {\n"
          "int twice(int x);\n}\nint run() { return geo::twice(2); }\n"},
         {"src/zone.cpp", "#include \"geo/zone.hpp\"\nint area() { geo::zone z; return 0; }\n"},
         {"src/lone.cpp", "namespace geo {\nint thrice(int x);\n}\nint one() { return geo::thrice(1); }\n"},
         // A namespace opened inside another, in a header a header includes
         // before its own opening of both.
         {"include/geo/detail/lock.hpp", "#pragma once\nnamespace geo {\nnamespace detail {\nstruct lock {};\n}\n}\n"},
         {"include/geo/common.hpp",
          "#pragma once\n#include <geo/detail/lock.hpp>\nnamespace geo {\nint level;\nnamespace detail {\n"
          "struct pad {};\n}\n}\n"},
         {"include/geo/format.hpp",
          "#pragma once\n#include <geo/common.hpp>\nnamespace geo {\nnamespace detail {\nstruct width {};\n}\n}\n"},
         {"src/format.cpp", "#include <geo/format.hpp>\nint pads() { geo::detail::pad p; return 0; }\n"},
         // A header of includes alone, the second of them under a condition.
         {"include/geo/all.hpp",
          "#pragma once\n#include \"zone.hpp\"\n#ifndef GEO_SLIM\n#include \"shape.hpp\"\n#endif\n"},
         {"include/geo/solid.hpp", "#pragma once\n#ifndef GEO_SLIM\n#include \"shape.hpp\"\n#endif\n"},
         {"src/all.cpp", "#include \"geo/all.hpp\"\nint zones() { geo::zone z; return 0; }\n"},
         {"src/solid.cpp",
          "#include <geo/solid.hpp>\n#include <geo/zone.hpp>\nint solids() { geo::shape s; return 0; }\n"}});
    const std::vector<SiteCase> cases = {
        {"src/use.cpp", "return ge|o::twice", Rows{{"include/geo/base.hpp", 3, "geo"}}},
        {"src/zone.cpp", "{ ge|o::zone z", Rows{{"include/geo/zone.hpp", 2, "geo"}}},
        {"src/lone.cpp", "return ge|o::thrice", Rows{{"src/lone.cpp", 1, "geo"}}},
        {"src/format.cpp", "geo::deta|il::pad", Rows{{"include/geo/detail/lock.hpp", 3, "detail"}}},
        {"src/all.cpp", "{ ge|o::zone z", Rows{{"include/geo/zone.hpp", 2, "geo"}}},
        {"src/solid.cpp", "{ ge|o::shape s", Rows{{"include/geo/base.hpp", 3, "geo"}}},
    };
    testing::expectSites(project, cases);
}

// A class nested in the class the code stands in is the one its name means
// there, before a same-named class nested in another.
TEST_F(CppReferencesTest, ANestedClassIsTheOneOfTheClassTheCodeStandsIn) {
    const testing::SourceProject project({{"include/geo/reader.hpp", R"(namespace geo {
class writer {
public:
    struct token {
        int start_;
        int end_;
    };
};
class reader {
public:
    struct token {
        int start_;
    };
    token last_;
    int read(token& t);
};
}
)"},
                                          {"src/reader.cpp", R"(#include "geo/reader.hpp"
namespace geo {
int reader::read(token& t) { return t.start_ + last_.start_; }
}
int copy(int key) {
    geo::reader made(key);
    return 0;
}
)"}});
    const std::vector<SiteCase> cases = {
        {"src/reader.cpp", "t.sta|rt_ +", Rows{{"include/geo/reader.hpp", 12, "start_"}}},
        {"src/reader.cpp", "last_.sta|rt_;", Rows{{"include/geo/reader.hpp", 12, "start_"}}},
        // A local given to a constructor in a body, which reads as a
        // function's declaration.
        {"src/reader.cpp", "made(ke|y);", Rows{{"src/reader.cpp", 5, "key"}}},
    };
    testing::expectSites(project, cases);
}

// A namespace's constants and its unscoped enums' constants answer where
// they stand, named through the namespace or from code that uses it.
TEST_F(CppReferencesTest, ANamespacesConstantsAnswerWhereTheyStand) {
    const testing::SourceProject project({{"include/geo/options.hpp", R"(namespace geo {
const unsigned int mode_fast = 0x01;
enum status { status_ok, status_failed };
class shape {
public:
    status load(unsigned int mode);
};
}
)"},
                                          {"src/use.cpp", R"(#include "geo/options.hpp"
using namespace geo;
int run(shape& s) {
    if (s.load(geo::mode_fast) == geo::status_failed) return 1;
    return s.load(mode_fast) == status_ok ? 0 : 2;
}
)"}});
    const std::vector<SiteCase> cases = {
        {"src/use.cpp", "geo::mode_f|ast)", Rows{{"include/geo/options.hpp", 2, "mode_fast"}}},
        {"src/use.cpp", "geo::status_fa|iled", Rows{{"include/geo/options.hpp", 3, "status_failed"}}},
        {"src/use.cpp", "load(mode_f|ast)", Rows{{"include/geo/options.hpp", 2, "mode_fast"}}},
        {"src/use.cpp", "== status_o|k", Rows{{"include/geo/options.hpp", 3, "status_ok"}}},
    };
    testing::expectSites(project, cases);
}

// A test macro's body (`CASE_WITH(fixture, name) { ... }`, as test
// frameworks make a class deriving from the fixture) reaches the members of
// the class its arguments name, and through it its base's; a plain
// function's body does not.
TEST_F(CppReferencesTest, ATestMacrosBodyReachesItsFixturesMembers) {
    const testing::SourceProject project({{"tests/reader_fixture.hpp", R"(namespace geo {
class fixture_base {
protected:
    void reset();
};
class reader_fixture : public fixture_base {
protected:
    int parse(const char* text);
    int depth_ = 0;
};
}
)"},
                                          {"tests/reader_test.cpp", R"(#include "reader_fixture.hpp"
namespace geo {
CASE_WITH(reader_fixture, reads_nested) {
    reset();
    int got = parse("[[1]]");
    check(got == depth_);
}
int plain(reader_fixture& f) { return depth_; }
}
)"}});
    const std::vector<SiteCase> cases = {
        {"tests/reader_test.cpp", "got = pa|rse(", Rows{{"tests/reader_fixture.hpp", 8, "parse"}}},
        {"tests/reader_test.cpp", "got == dep|th_", Rows{{"tests/reader_fixture.hpp", 9, "depth_"}}},
        {"tests/reader_test.cpp", "    res|et();", Rows{{"tests/reader_fixture.hpp", 4, "reset"}}},
        {"tests/reader_test.cpp", "return dep|th_;", std::nullopt},
    };
    testing::expectSites(project, cases);
}

// A name a using-declaration brings in answers that declaration, as
// compilers' servers answer it, where it stands before the use in a scope
// around it; a using-directive's namespace and a later declaration do not.
TEST_F(CppReferencesTest, ANameAUsingDeclarationBringsInAnswersIt) {
    const testing::SourceProject project({{"include/geo/match.hpp", R"(namespace geo {
namespace match {
const int any = 0;
int exactly(int n);
}
}
)"},
                                          {"tests/match_test.cpp", R"(#include "geo/match.hpp"
using ::geo::match::any;
namespace geo {
int first() { return any + match::exactly(1); }
int second() {
    using match::exactly;
    return exactly(2);
}
}
int third() { return exactly(3); }
using geo::match::exactly;
)"}});
    const std::vector<SiteCase> cases = {
        {"tests/match_test.cpp", "return an|y +", Rows{{"tests/match_test.cpp", 2, "any"}}},
        {"tests/match_test.cpp", "return exac|tly(2)", Rows{{"tests/match_test.cpp", 6, "exactly"}}},
        {"tests/match_test.cpp", "match::exac|tly(1)", Rows{{"include/geo/match.hpp", 4, "exactly"}}},
        {"tests/match_test.cpp", "return exac|tly(3)", std::nullopt},
    };
    testing::expectSites(project, cases);
}

// A test macro whose own body defines the fixture (`CASE_WITH_TEXT(name,
// "text") { ... }` making a struct with a field the test's body uses, through
// another macro it uses) answers the field's line in the macro.
TEST_F(CppReferencesTest, AFieldATestMacroDeclaresAnswersInTheMacro) {
    const testing::SourceProject project({{"tests/check.hpp", R"(#pragma once
#define CASE_WITH_FIXTURE(name, fixture) void name##_run(fixture& f)
#define CASE_WITH_TEXT_FLAGS(name, text, flags) \
    struct text_fixture_##name \
    { \
        geo::document page; \
        int flags_seen; \
        text_fixture_##name() { int ignored; page.load(text, flags); } \
    private: \
        text_fixture_##name(const text_fixture_##name&); \
    }; \
    CASE_WITH_FIXTURE(name, text_fixture_##name)
#define CASE_WITH_TEXT(name, text) CASE_WITH_TEXT_FLAGS(name, text, 0)
)"},
                                          {"tests/page_test.cpp", R"(#include "check.hpp"
CASE_WITH_TEXT(page_reads, "<a/>") {
    page.reset();
    check(flags_seen == 0);
    check(ignored == 0);
}
)"}});
    const std::vector<SiteCase> cases = {
        {"tests/page_test.cpp", "    pag|e.reset();", Rows{{"tests/check.hpp", 6, "page"}}},
        {"tests/page_test.cpp", "check(flags_se|en", Rows{{"tests/check.hpp", 7, "flags_seen"}}},
        {"tests/page_test.cpp", "check(ignor|ed", std::nullopt},
    };
    testing::expectSites(project, cases);
}

// A test macro's use written at file or namespace scope (`CASE(suite, name)
// { ... }`, which the parse reads as a function named by the macro) answers
// the macro, not another use of it read as a function; where no macro of
// the name is defined it stays the function it reads as.
TEST_F(CppReferencesTest, ATestMacrosUseAnswersTheMacro) {
    const testing::SourceProject project({{"tests/check.hpp", R"(#pragma once
#define CASE(suite, name) void suite##_##name##_run()
)"},
                                          {"tests/reader_test.cpp", R"(#include "check.hpp"
namespace geo {
CASE(reader, reads_nested) {
    check(1);
}
}
)"},
                                          {"tests/writer_test.cpp", R"(#include "check.hpp"
CASE(writer, writes) {
    check(2);
}
namespace geo {
CASE(writer, writes_nested) {
    check(3);
}
QUICK_CASE(writer, writes_empty) {
    check(4);
}
}
)"}});
    const std::vector<SiteCase> cases = {
        {"tests/writer_test.cpp", "CA|SE(writer, writes)", Rows{{"tests/check.hpp", 2, "CASE"}}},
        {"tests/writer_test.cpp", "CA|SE(writer, writes_nested)", Rows{{"tests/check.hpp", 2, "CASE"}}},
        {"tests/reader_test.cpp", "CA|SE(reader", Rows{{"tests/check.hpp", 2, "CASE"}}},
        {"tests/writer_test.cpp", "QUICK_CA|SE(", Rows{{"tests/writer_test.cpp", 9, "QUICK_CASE"}}},
    };
    testing::expectSites(project, cases);
}

// A parameter answers in a function that returns a reference or a pointer,
// in or out of its class, as in one that returns a value; a local declared
// in a preprocessor branch answers in the branch and after it, the last
// branch's where each declares it.
TEST_F(CppReferencesTest, ParametersOfFunctionsReturningReferencesAndLocalsOfBranchesAnswer) {
    const testing::SourceProject project({{"src/table.cpp", R"(namespace geo {
struct row { int width; };
row& widest(row& left, row& right) {
    return left.width > right.width ? left : right;
}
const row* first_of(const row* rows, int count) {
    return count > 0 ? rows : nullptr;
}
struct table {
    row& at(int index) { return rows_[index]; }
    row* rows_;
};
row& operator<<(row& out, int width) {
    out.width = width;
    return out;
}
int measure(int seed) {
    int span = seed;
#ifdef GEO_WIDE
    long stamp = seed * 2;
    span += 1;
#else
    int stamp = seed;
    int inner = stamp;
    span += inner;
#endif
    return span + stamp;
}
}
)"},
                                          {"src/main.cpp", "int main() { return 0; }\n"}});
    const std::vector<SiteCase> cases = {
        {"src/table.cpp", "return le|ft.width", Rows{{"src/table.cpp", 3, "left"}}},
        {"src/table.cpp", "right.width ? left : rig|ht;", Rows{{"src/table.cpp", 3, "right"}}},
        {"src/table.cpp", "count > 0 ? ro|ws :", Rows{{"src/table.cpp", 6, "rows"}}},
        {"src/table.cpp", "return rows_[ind|ex]", Rows{{"src/table.cpp", 10, "index"}}},
        {"src/table.cpp", "    ou|t.width = width", Rows{{"src/table.cpp", 13, "out"}}},
        {"src/table.cpp", "out.width = wid|th;", Rows{{"src/table.cpp", 13, "width"}}},
        {"src/table.cpp", "span += inn|er;", Rows{{"src/table.cpp", 24, "inner"}}},
        {"src/table.cpp", "int inner = sta|mp;", Rows{{"src/table.cpp", 23, "stamp"}}},
        {"src/table.cpp", "span + sta|mp;", Rows{{"src/table.cpp", 23, "stamp"}}},
        {"src/table.cpp", "return sp|an +", Rows{{"src/table.cpp", 18, "span"}}},
    };
    testing::expectSites(project, cases);
}

// A template's parameter answers where its template declares it however the
// code names it: as a type, as a qualifier (`Maker::template build<...>`,
// `Cell::width_type`), as a conversion (`Shift(x)`) and as a value's (`N`),
// with or without a default. A class, enum or alias a function's body
// declares answers in the body after it, not before it nor in another body.
TEST_F(CppReferencesTest, TemplateParametersAndLocalTypesAnswer) {
    const testing::SourceProject project({{"include/geo/grid.hpp", R"(#pragma once
namespace geo {
template <class Cell, typename Maker = int, int N = 4>
struct grid {
    typename Cell::width_type widths[N];
    Cell made() { return Maker::template build<Cell>(N); }
    template <class Shift>
    int shifted(Shift by) { return Shift(by) + N; }
};
int tally(int n) {
    struct entry { int weight; };
    enum class mark { none, seen };
    using weight_t = int;
    typedef long total_t;
    entry first{n};
    weight_t w = first.weight;
    total_t sum = w;
    return mark::seen == mark::none ? 0 : static_cast<int>(sum);
}
int other() {
    entry e;
    return 0;
}
}
)"},
                                          {"src/main.cpp", "#include \"geo/grid.hpp\"\nint main() { return 0; }\n"}});
    const std::vector<SiteCase> cases = {
        {"include/geo/grid.hpp", "typename Ce|ll::width_type", Rows{{"include/geo/grid.hpp", 3, "Cell"}}},
        {"include/geo/grid.hpp", "return Mak|er::template", Rows{{"include/geo/grid.hpp", 3, "Maker"}}},
        {"include/geo/grid.hpp", "widths[|N]", Rows{{"include/geo/grid.hpp", 3, "N"}}},
        {"include/geo/grid.hpp", "build<Cell>(|N)", Rows{{"include/geo/grid.hpp", 3, "N"}}},
        {"include/geo/grid.hpp", "return Shi|ft(by)", Rows{{"include/geo/grid.hpp", 7, "Shift"}}},
        {"include/geo/grid.hpp", "int shifted(Shi|ft by)", Rows{{"include/geo/grid.hpp", 7, "Shift"}}},
        {"include/geo/grid.hpp", "    ent|ry first{n}", Rows{{"include/geo/grid.hpp", 11, "entry"}}},
        {"include/geo/grid.hpp", "    weig|ht_t w", Rows{{"include/geo/grid.hpp", 13, "weight_t"}}},
        {"include/geo/grid.hpp", "    tot|al_t sum", Rows{{"include/geo/grid.hpp", 14, "total_t"}}},
        {"include/geo/grid.hpp", "return ma|rk::seen", Rows{{"include/geo/grid.hpp", 12, "mark"}}},
        {"include/geo/grid.hpp", "    ent|ry e;", std::nullopt},
    };
    testing::expectSites(project, cases);
}

// A member of what a method's call returns answers its definition: a class's
// static (`registry::instance()`, returning a reference) and an object's
// method (`instance().next()`), each declared in the class and defined out
// of line in a header of its own.
TEST_F(CppReferencesTest, AMemberOfWhatACallReturnsAnswers) {
    const testing::SourceProject project({{"include/geo/common.hpp", R"(#pragma once
#ifdef GEO_COMPILED_LIB
#define GEO_INLINE
#else
#define GEO_INLINE inline
#endif
)"},
                                          {"include/geo/registry.hpp", R"(#pragma once
#include "geo/common.hpp"
namespace geo {
namespace detail {
class registry {
public:
    static registry &instance();
    registry *next();
    void flush_every(int seconds);
};
}
}
#ifndef GEO_COMPILED_LIB
#include "registry-inl.hpp"
#endif
)"},
                                          {"include/geo/registry-inl.hpp", R"(#pragma once
#include "geo/registry.hpp"
namespace geo {
namespace detail {
GEO_INLINE registry &registry::instance() { static registry r; return r; }
GEO_INLINE void registry::flush_every(int seconds) {}
GEO_INLINE registry *registry::next() { return this; }
}
}
)"},
                                          {"include/geo/geo-inl.hpp", R"(#pragma once
#include "geo/registry.hpp"
namespace geo {
GEO_INLINE void flush_every(int s) { detail::registry::instance().flush_every(s); }
GEO_INLINE void flush_twice(int s) { detail::registry &r = detail::registry::instance(); r.flush_every(s); }
GEO_INLINE void flush_next(int s) { detail::registry::instance().next()->flush_every(s); }
}
)"}});
    const std::vector<SiteCase> cases = {
        {"include/geo/geo-inl.hpp", "instance().flush_ev|ery(s)",
         Rows{{"include/geo/registry-inl.hpp", 6, "flush_every"}}},
        {"include/geo/geo-inl.hpp", "r.flush_ev|ery(s)", Rows{{"include/geo/registry-inl.hpp", 6, "flush_every"}}},
        {"include/geo/geo-inl.hpp", "registry::inst|ance();", Rows{{"include/geo/registry-inl.hpp", 5, "instance"}}},
        {"include/geo/geo-inl.hpp", "next()->flush_ev|ery(s)",
         Rows{{"include/geo/registry-inl.hpp", 6, "flush_every"}}},
        {"include/geo/geo-inl.hpp", "instance().ne|xt()", Rows{{"include/geo/registry-inl.hpp", 7, "next"}}},
    };
    testing::expectSites(project, cases);
}

// A member of a cast's result, of a new object or of a temporary answers in
// the class the cast, the new or the temporary names, and one of what a
// method of the class the code stands in returns in that method's class; a
// name under a template's type parameter answers
// the parameter, as nothing else says what it is.
TEST_F(CppReferencesTest, CastsNewObjectsAndNamesUnderATemplatesParameterAnswer) {
    const testing::SourceProject project({{"include/geo/node.hpp", R"(#pragma once
namespace geo {
class node {
public:
    const node* first() const;
    node* first() { return const_cast<node*>(static_cast<const node*>(this)->first()); }
    int depth() const;
};
template <typename Traits>
struct walker {
    int limit() const { return Traits::max_depth + Traits::step(); }
};
inline int fresh_depth() { return (new node())->depth(); }
class cursor {
public:
    explicit cursor(node* at);
    cursor next() const;
    int depth() const;
    int second_depth() const { return next().depth(); }
};
inline int cursor_depth(node* at) { return cursor(at).depth(); }
}
)"},
                                          {"src/node.cpp", R"(#include "geo/node.hpp"
namespace geo {
const node* node::first() const { return this; }
int node::depth() const { return 0; }
}
)"}});
    const std::vector<SiteCase> cases = {
        {"include/geo/node.hpp", "(this)->fir|st()", Rows{{"src/node.cpp", 3, "first"}}},
        {"include/geo/node.hpp", "(new node())->dep|th()", Rows{{"src/node.cpp", 4, "depth"}}},
        {"include/geo/node.hpp", "Traits::max_de|pth", Rows{{"include/geo/node.hpp", 9, "Traits"}}},
        {"include/geo/node.hpp", "Traits::st|ep()", Rows{{"include/geo/node.hpp", 9, "Traits"}}},
        {"include/geo/node.hpp", "next().dep|th()", Rows{{"include/geo/node.hpp", 18, "depth"}}},
        {"include/geo/node.hpp", "cursor(at).dep|th()", Rows{{"include/geo/node.hpp", 18, "depth"}}},
    };
    testing::expectSites(project, cases);
}

// Of a method's const and non-const overloads, a call answers the one the
// object's constness calls: a const local's or a const method's `this` the
// const one (defined out of line), a plain local's or a parameter's the
// non-const one (defined in the class); a method with no such pair answers
// its one definition whatever calls it.
TEST_F(CppReferencesTest, ConstAndNonConstOverloadsAnswerByTheObject) {
    const testing::SourceProject project({{"include/geo/tree.hpp", R"(#pragma once
namespace geo {
class tree {
public:
    const tree* root() const;
    tree* root() { return this; }
    int size() const;
    int weight() const { return this->root()->size(); }
    int grow() { return this->root()->size(); }
};
}
)"},
                                          {"src/tree.cpp", R"(#include "geo/tree.hpp"
namespace geo {
const tree* tree::root() const { return this; }
int tree::size() const { return 0; }
int count(tree& given) {
    tree plain;
    const tree* fixed = &plain;
    return plain.root()->size() + fixed->root()->size() + given.root()->size() + plain.size();
}
}
)"}});
    const std::vector<SiteCase> cases = {
        {"src/tree.cpp", "return plain.ro|ot()", Rows{{"include/geo/tree.hpp", 6, "root"}}},
        {"src/tree.cpp", "fixed->ro|ot()", Rows{{"src/tree.cpp", 3, "root"}}},
        {"src/tree.cpp", "given.ro|ot()", Rows{{"include/geo/tree.hpp", 6, "root"}}},
        {"src/tree.cpp", "plain.si|ze()", Rows{{"src/tree.cpp", 4, "size"}}},
        {"include/geo/tree.hpp", "weight() const { return this->ro|ot()", Rows{{"src/tree.cpp", 3, "root"}}},
        {"include/geo/tree.hpp", "grow() { return this->ro|ot()", Rows{{"include/geo/tree.hpp", 6, "root"}}},
    };
    testing::expectSites(project, cases);
}

// A member whose type is a class written in its own declaration (`union
// holder { ... } value_;`), and a local of an elaborated type (`struct
// entry e;`), reach that class's members.
TEST_F(CppReferencesTest, AMemberOfAClassWrittenInItsDeclarationAnswers) {
    const testing::SourceProject project({{"include/geo/cell.hpp", R"(#pragma once
namespace geo {
struct entry { int weight; };
class cell {
public:
    int read() const;
private:
    union holder {
        int whole;
        char* text;
    } value_;
};
}
)"},
                                          {"src/cell.cpp", R"(#include "geo/cell.hpp"
namespace geo {
int cell::read() const {
    struct entry e;
    return value_.whole + e.weight;
}
}
)"}});
    const std::vector<SiteCase> cases = {
        {"src/cell.cpp", "value_.who|le", Rows{{"include/geo/cell.hpp", 9, "whole"}}},
        {"src/cell.cpp", "e.weig|ht", Rows{{"include/geo/cell.hpp", 3, "weight"}}},
    };
    testing::expectSites(project, cases);
}

// Files that nest deeply cost heap, never the stack, and answer.
TEST_F(CppReferencesTest, DeeplyNestedFilesNeitherOverflowNorFail) {
    std::string text = "struct node { node* next; };\nint f(node a) {\n  return a";
    for (int i = 0; i < 20'000; ++i) text += "\n      .next->next";
    text += ".last;\n}\n";
    const testing::SourceProject project({{"deep.cpp", text}});
    EXPECT_EQ(project.definitionsAt("deep.cpp", "->next.|last;"), std::nullopt);
    std::string spaces;
    for (int i = 0; i < 300; ++i) spaces += "namespace n" + std::to_string(i) + " {\n";
    spaces += "int x;\n";
    for (int i = 0; i < 300; ++i) spaces += "}\n";
    const testing::SourceProject nested({{"nested.hpp", spaces}});
    EXPECT_FALSE(nested.facts("nested.hpp").types.empty());
}

// A grammar update that renames a node type or field the resolver reads must
// fail here rather than silently resolve nothing.
TEST_F(CppReferencesTest, TheGrammarHasEveryNodeTypeAndFieldTheResolverReads) {
    testing::expectGrammarNames(
        "cpp",
        {"translation_unit",
         "namespace_definition",
         "declaration_list",
         "class_specifier",
         "struct_specifier",
         "union_specifier",
         "field_declaration_list",
         "field_declaration",
         "base_class_clause",
         "enum_specifier",
         "enumerator_list",
         "enumerator",
         "alias_declaration",
         "type_definition",
         "function_definition",
         "declaration",
         "template_declaration",
         "linkage_specification",
         "preproc_ifdef",
         "preproc_if",
         "preproc_else",
         "preproc_elif",
         "init_declarator",
         "function_declarator",
         "structured_binding_declarator",
         "qualified_identifier",
         "template_type",
         "template_function",
         "template_method",
         "type_descriptor",
         "identifier",
         "field_identifier",
         "type_identifier",
         "namespace_identifier",
         "destructor_name",
         "operator_name",
         "compound_statement",
         "for_statement",
         "for_range_loop",
         "condition_clause",
         "catch_clause",
         "lambda_expression",
         "parameter_list",
         "parameter_declaration",
         "field_expression",
         "parenthesized_expression",
         "pointer_expression",
         "this"},
        {"name", "body", "declarator", "type", "scope", "arguments", "initializer", "parameters", "argument", "field"});
}

}  // namespace
}  // namespace tolvan
