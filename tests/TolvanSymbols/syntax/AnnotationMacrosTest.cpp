#include "TolvanSymbols/syntax/AnnotationMacros.h"

#include <gtest/gtest.h>

#include "TolvanSymbols/packs/LanguagePacks.h"
#include "TolvanSymbols/scan/SymbolScanner.h"
#include "TolvanSymbols/syntax/SyntaxTree.h"
#include "tests/TolvanSymbols/BuiltGrammars.h"

namespace tolvan {
namespace {

// The macros of the table become as many spaces, line feeds kept; what
// only looks like one, or stands where blanking it would change what the
// code says, stays as written.
TEST(AnnotationMacros, OnlyTheTablesMacrosInCodeAreBlanked) {
    const struct {
        const char* text;
        const char* blanked;  // null: left alone
    } cases[] = {
        {"extern int f (int) __THROW __wur;\n", "extern int f (int)              ;\n"},
        {"__BEGIN_DECLS\nint g (void);\n__END_DECLS\n", "             \nint g (void);\n           \n"},
        // Arguments go with their macro, nested parentheses, literals and
        // comments in them too; their line feeds stay where they were.
        {"int f (char *) __attribute__ ((__nonnull__ (1),\n  __section__ (\")\")));\n",
         "int f (char *)                                 \n                     ;\n"},
        {"void *m (size_t) __attr_access ((__read_only__, 1 /* ) */));",
         "void *m (size_t)                                           ;"},
        {"libc_hidden_def (__open_catalog)\nint x;\n", "                                \nint x;\n"},
        {"static int __init f(void) { return 0; }\nEXPORT_SYMBOL(f);\n",
         "static int        f(void) { return 0; }\n                ;\n"},
        {"long copy(void __user *to, const void __iomem *from);\n",
         "long copy(void        *to, const void         *from);\n"},
        {"double _Complex\r\nattribute_hidden\r\ncacoshl (double _Complex x)\r\n",
         "double         \r\n                \r\ncacoshl (double          x)\r\n"},
        // A conditional that held nothing but such macros goes with them;
        // one that holds code, or nothing blanked, stays.
        {"int\n#ifndef atexit\nattribute_hidden\n#endif\natexit (void (*f) (void))\n",
         "int\n              \n                \n      \natexit (void (*f) (void))\n"},
        {"int\n#if A\n__wur\n#elif B\nweak_function\n#else\n#endif\nf (void);\n",
         "int\n     \n     \n       \n             \n     \n      \nf (void);\n"},
        {"#ifndef H\n#define H\nint f (void) __THROW;\n#endif\n",
         "#ifndef H\n#define H\nint f (void)        ;\n#endif\n"},
        {"#if A\n# if B\n__wur\n# endif\nint x;\n#endif\n", "#if A\n      \n     \n       \nint x;\n#endif\n"},
        {"#ifdef A\n#endif\nint x;\n", nullptr},
        // A name, or a call, alone in a struct's or union's body stands for
        // its members; an enumerator, or a name after a member, stays.
        {"typedef union { __SOCKADDR_ALLTYPES\n\t} __SOCKADDR_ARG;\n",
         "typedef union {                    \n\t} __SOCKADDR_ARG;\n"},
        {"struct dcn_shift {\n\tMPC_FIELDS(uint8_t)\n};\nunion { X } u;\n",
         "struct dcn_shift {\n\t                   \n};\nunion {   } u;\n"},
        {"enum { A };\nstruct s { int a; B };\nf ({ C });\nstruct t { D; };\n", nullptr},
        // A conditional of one branch inside parentheses loses its
        // directive lines; one with two branches, or outside them, stays.
        {"asm goto (\"\" : : : : a\n#ifdef TWICE\n\t, b\n#endif\n);\n",
         "asm goto (\"\" : : : : a\n            \n\t, b\n      \n);\n"},
        {"f (a,\n#if X\n b,\n#else\n c,\n#endif\n d);\n#ifdef Y\nint y;\n#endif\n", nullptr},
        {"g (a\n#if X\n , h (b\n#endif\n ));\n", nullptr},
        // Not the macro: a longer name, a member, a call or definition of a
        // function of that name, a directive, a comment, a literal.
        {"int my__init, __init_x, __THROW2;\n", nullptr},
        {"s.__init = p->__user;\n", nullptr},
        {"int __init (int a) { return a; }\nasmlinkage(3);\n", nullptr},
        {"#define __THROW __attribute__ ((__nothrow__))\n#  undef __wur\n", nullptr},
        {"#define ALIAS(f) \\\n  weak_alias (f, g)\n", nullptr},
        {"/* __THROW */ // __wur\nchar *s = \"__init\"; char c = '\\'';\n", nullptr},
        // Arguments that never close, or run into code of their own, stay.
        {"int f (void) __attribute__ ((noreturn;\nint g (void) { }\n", nullptr},
        {"EXPORT_SYMBOL(f\n", nullptr},
        {"EXPORT_SYMBOL;\n", nullptr},
        {"", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const std::optional<std::string> got = AnnotationMacros::blanked(c.text);
        if (c.blanked == nullptr) {
            EXPECT_EQ(got, std::nullopt);
        } else {
            ASSERT_TRUE(got);
            EXPECT_EQ(*got, c.blanked);
            EXPECT_EQ(got->size(), std::string_view(c.text).size());
        }
    }
    EXPECT_TRUE(AnnotationMacros::appliesTo("c"));
    EXPECT_FALSE(AnnotationMacros::appliesTo("cpp"));
    EXPECT_FALSE(AnnotationMacros::appliesTo("go"));
}

// Arguments far longer than any annotation's are taken for a parenthesis
// that never closes, and a text of many such calls costs one bounded look
// each instead of one to its end.
TEST(AnnotationMacros, UnclosedArgumentsAreLookedAtABoundedWay) {
    std::string text;
    for (int i = 0; i < 20000; ++i) text += "__attribute__ ((x";
    EXPECT_EQ(AnnotationMacros::blanked(text), std::nullopt);
    const std::string longArguments = "int f (void) __attribute__ ((" + std::string(10000, 'x') + "));\n";
    EXPECT_EQ(AnnotationMacros::blanked(longArguments), std::nullopt);
}

// glibc's and Linux's ways of writing declarations: read as written, the
// macros break them and the definitions after them; blanked, every
// definition is found at its own line and column, with its line as written.
TEST(AnnotationMacros, TheDefinitionsAroundTheMacrosAreFound) {
    testing::RegisteredGrammars grammars{"c"};
    const LanguagePack& pack = *LanguagePacks::availablePack("a.c");
    const char* const text =
        "__BEGIN_DECLS\n"
        "extern int open_it (const char *__file, int __oflag) __nonnull ((1)) __wur;\n"
        "libc_hidden_proto (open_it)\n"
        "static __always_inline int\n"
        "helper (int a)\n"
        "{\n"
        "  return a;\n"
        "}\n"
        "int\n"
        "#ifndef open_it\n"
        "attribute_hidden\n"
        "#endif\n"
        "open_it (const char *file, int flag)\n"
        "{\n"
        "  return helper (flag);\n"
        "}\n"
        "libc_hidden_def (open_it)\n"
        "static int __init probe_all(void)\n"
        "{\n"
        "#define PROBE_LIMIT 4\n"
        "  return PROBE_LIMIT;\n"
        "}\n"
        "EXPORT_SYMBOL(probe_all);\n"
        "typedef unsigned int __bitwise gfp_bits;\n"
        "struct frame { int a; } __packed;\n"
        "__END_DECLS\n";
    SymbolScanner scanner;
    std::vector<std::string> found;
    for (const SourceSymbol& s : scanner.symbols(text, pack))
        found.push_back(s.name + " " + std::to_string(s.line) + ":" + std::to_string(s.column) + " " + s.signature);
    EXPECT_EQ(found, (std::vector<std::string>{
                         "helper 5:0 helper (int a)", "open_it 13:0 open_it (const char *file, int flag)",
                         "probe_all 18:18 static int __init probe_all(void)", "PROBE_LIMIT 20:8 #define PROBE_LIMIT 4",
                         "gfp_bits 24:31 typedef unsigned "
                         "int __bitwise gfp_bits;",
                         "frame 25:7 struct frame { int a; } __packed;"}));
    // The tree a question reads is made of the same reading, over the text as written.
    const std::shared_ptr<SyntaxTree> tree = SyntaxTree::parse(text, pack);
    ASSERT_NE(tree, nullptr);
    EXPECT_FALSE(tree->root().hasError()) << tree->root().sexp();
    EXPECT_EQ(tree->bytes(), text);
}

// A definition written where the grammar reads no directive (inside an
// initializer), and one after a definition whose line ends in a blank
// (whose value the grammar runs on over the next line), are found all the
// same, in a reading of the text and in the tree a question reads; one
// commented out, or continued from the line before, is none.
TEST(AnnotationMacros, EveryDefinitionOfTheTextIsFound) {
    testing::RegisteredGrammars grammars{"c"};
    const LanguagePack& pack = *LanguagePacks::availablePack("a.c");
    const char* const text =
        "static const char msgs[] =\n"
        "  {\n"
        "#define _S(n, s) s,\n"
        "#include \"strs.h\"\n"
        "#undef _S\n"
        "  };\n"
        "#define EMPTY_GUARD \n"
        "\n"
        "#define AFTER_GUARD 1\n"
        "/*\n"
        "#define COMMENTED 1\n"
        "*/\n"
        "#define LONG_ONE a \\\n"
        "#define CONTINUED 2\n"
        "int after (void) { return 0; }\n";
    const std::vector<std::string> expected{
        "_S 3:8 #define _S(n, s) s,", "EMPTY_GUARD 7:8 #define EMPTY_GUARD", "AFTER_GUARD 9:8 #define AFTER_GUARD 1",
        "LONG_ONE 13:8 #define LONG_ONE a \\", "after 15:4 int after (void) { return 0; }"};
    const auto listed = [](const std::vector<SourceSymbol>& symbols) {
        std::vector<std::string> out;
        for (const SourceSymbol& s : symbols)
            out.push_back(s.name + " " + std::to_string(s.line) + ":" + std::to_string(s.column) + " " + s.signature);
        return out;
    };
    SymbolScanner scanner;
    EXPECT_EQ(listed(scanner.symbols(text, pack)), expected);
    const std::shared_ptr<SyntaxTree> tree = SyntaxTree::parse(text, pack);
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(listed(scanner.symbols(*tree)), expected);
}

}  // namespace
}  // namespace tolvan
