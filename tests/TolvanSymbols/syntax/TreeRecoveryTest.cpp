#include "TolvanSymbols/syntax/TreeRecovery.h"

#include <algorithm>
#include <cstring>

#include <gtest/gtest.h>

#include <tree_sitter/api.h>

#include "TolvanSymbols/grammar/Grammar.h"
#include "TolvanSymbols/packs/LanguagePacks.h"
#include "TolvanSymbols/scan/SymbolScanner.h"
#include "TolvanSymbols/syntax/CompiledPack.h"
#include "TolvanSymbols/syntax/SyntaxTree.h"
#include "tests/TolvanSymbols/BuiltGrammars.h"

namespace tolvan {
namespace {

// "first-line-end-line" of each span a tree leaves out, joined by " ".
std::string spansOf(const SyntaxTree& tree) {
    std::string out;
    for (const auto& [begin, end] : tree.brokenSpans()) {
        if (!out.empty()) out += " ";
        out += std::to_string(tree.position(static_cast<std::int64_t>(begin)).first) + "-" +
               std::to_string(tree.position(static_cast<std::int64_t>(end)).first);
    }
    return out;
}

// Only a text whose first reading swallowed a later statement is read again:
// a clean text, or one whose error the grammar closed where it stood, keeps
// its one reading, and what the second reading holds is read from the
// first line after the broken span.
TEST(TreeRecovery, OnlyAnErrorThatSwallowsLaterStatementsIsReadPast) {
    testing::RegisteredGrammars grammars{"typescript", "javascript", "python", "go", "php"};
    const struct {
        const char* path;
        const char* source;
        const char* spans;
    } cases[] = {
        {"a.ts", "export type A = string\nexport function f(): A { return 'a' }\n", ""},
        // An error inside a body the grammar closed: the rest stands as it was.
        {"a.py", "class Broken:\n    def m(self):\n        x = [1, 2\n        return x\n\ndef after():\n    pass\n",
         ""},
        {"a.js", "(function () {\nvar a = 1;\nvar b = (;\nvar c = 2;\n})();\nfunction after() {}\n", ""},
        {"a.go", "package p\n\nfunc f() {\n\tx := 1 +\n}\n\nfunc g() {}\n", ""},
        // Errors that swallow what follows.
        {"a.ts",
         "export interface X<E extends Env = Env> {\n<E2 extends Env = E>(a: E2): void\n<E2 extends Env = E>(b: "
         "E2): void\n<E2 extends Env = E>(c: E2): void\n}\nexport type After = string\n",
         "1-2 2-3 3-4"},
        {"a.go",
         "package p\n\nfunc Broken() {\n\tx := map[string]int{\"a\": 1\n\t_ = x\n}\n\ntype After struct{}\n\nfunc "
         "Later() {}\n",
         "3-8"},
        {"a.py", "CONFIG = dict(a=1,\n    b=[2, 3\n\ndef after():\n    pass\n", "1-4"},
        {"a.php", "<?php\n$config = [\n    'b' => [2, 3,\n\nfunction after() {}\n", "2-5"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.source);
        const auto tree = SyntaxTree::parse(c.path, c.source);
        ASSERT_NE(tree, nullptr);
        EXPECT_EQ(spansOf(*tree), c.spans);
        EXPECT_EQ(tree->firstReading() != nullptr, *c.spans != '\0');
        if (tree->brokenSpans().empty()) continue;
        // The broken spans are answered by the first reading, the rest by the second.
        const std::size_t begin = tree->brokenSpans().front().first;
        const std::size_t end = tree->brokenSpans().back().second;
        EXPECT_EQ(&tree->readingAt(begin), tree->firstReading());
        EXPECT_EQ(&tree->readingAt(end), tree.get());
        EXPECT_EQ(tree->root().endByte(), static_cast<std::int64_t>(std::string_view(c.source).size()));
    }
    // The parser reads whole texts again after a second reading.
    const auto clean = SyntaxTree::parse("a.go", "package p\n\nfunc f() {}\n");
    ASSERT_NE(clean, nullptr);
    EXPECT_EQ(clean->root().startByte(), 0);
    EXPECT_FALSE(clean->root().hasError());
}

// A reading that would keep the restart inside the node around it (the
// node opens before the span and its closing bracket or #endif comes after
// the restart, or that of the body ending it does) is not made, yet it
// counts against the readings a text may cost, so the spans found are those
// every reading would have found. A body that opens after the span's start
// may lose its opening, so that reading is still made.
TEST(TreeRecovery, AReadingThatKeepsTheRestartEnclosedIsNotMade) {
    testing::RegisteredGrammars grammars{"c"};
    const std::shared_ptr<const CompiledPack> compiled = CompiledPack::compiled(*LanguagePacks::availablePack("a.c"));
    ASSERT_NE(compiled, nullptr);
    // Macro calls without semicolons (of macros no table blanks) inside two
    // conditionals swallow the lines after the first: leaving out the broken tail keeps both #if
    // lines before the restart and their #endif lines after it.
    const std::string guarded =
        "#ifndef GUARD_H\n#include <other/guard.h>\n# ifndef PLAIN\n"
        "entry_proto (guard_entry)\nentry_proto (guard_remove)\n"
        "# endif\n#endif\n";
    const struct {
        std::string source;
        const char* spans;
        int parses;  // the first reading's, and those recovery made
    } cases[] = {
        {guarded, "", 2},
        {guarded + "int after(void) { return 0; }\n", "1-5 5-7", 4},
        {"int a = 1;\n" + guarded + "struct after { int x; };\n", "2-6 6-8", 4},
        // Conditionals inside a call's arguments: the error node in the
        // function's body swallows the #else line; only the reading without
        // the whole function is made.
        {"int f(int fd)\n{\n  int r = call (fd,\n#ifdef A\n\t\tA\n#else\n\t\tB\n#endif\n\t\t, 0);\n"
         "  return r;\n}\nint after(void) { return 0; }\n",
         "1-6", 2},
        // The same error in an old-style parameter's attribute, before the body.
        {"int\nf (a)\n     int a __attribute__ ((x,\n#ifdef A\n\t\tA\n#else\n\t\tB\n#endif\n\t\t));\n{\n"
         "  return a;\n}\nint after(void) { return 0; }\n",
         "1-6", 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.source);
        TSParser* parser = compiled->grammar()->lend();
        ASSERT_NE(parser, nullptr);
        int parses = 0;
        ts_parser_set_logger(parser, TSLogger{&parses, [](void* payload, TSLogType, const char* message) {
                                                  if (std::strcmp(message, "new_parse") == 0 ||
                                                      std::strcmp(message, "parse_after_edit") == 0)
                                                      ++*static_cast<int*>(payload);
                                              }});
        TSTree* first =
            ts_parser_parse_string(parser, nullptr, c.source.data(), static_cast<std::uint32_t>(c.source.size()));
        std::optional<TreeRecovery> recovered = TreeRecovery::recover(parser, c.source, first);
        ts_parser_set_logger(parser, TSLogger{nullptr, nullptr});
        compiled->grammar()->giveBack(parser);
        std::string spans;
        if (recovered) {
            for (const auto& [begin, end] : recovered->spans) {
                const auto lineOf = [&](std::size_t at) {
                    return std::to_string(
                        1 + std::count(c.source.begin(), c.source.begin() + static_cast<std::ptrdiff_t>(at), '\n'));
                };
                if (!spans.empty()) spans += " ";
                spans += lineOf(begin) + "-" + lineOf(end);
            }
            ts_tree_delete(recovered->tree);
        }
        ts_tree_delete(first);
        EXPECT_EQ(spans, c.spans);
        EXPECT_EQ(parses, c.parses);
    }
}

// "line:column name" of each symbol, in order.
std::string listed(const std::vector<SourceSymbol>& symbols) {
    std::string out;
    for (const SourceSymbol& symbol : symbols)
        out += std::to_string(symbol.line) + ":" + std::to_string(symbol.column) + " " + symbol.name + "\n";
    return out;
}

// What the parser's lexer read, counted in the characters it took or skipped.
struct Lexed {
    int characters = 0;
    static void log(void* payload, TSLogType type, const char* message) {
        if (type == TSLogTypeLex && std::strstr(message, " character") != nullptr)
            ++static_cast<Lexed*>(payload)->characters;
    }
};

// Readings made window by window list the symbols, in order, and leave out
// the spans, that readings of the whole text do: past macro calls without
// their semicolons (of macros no table blanks), one after the other (each reading the next one's
// start), inside an include guard and a conditional, an enumeration whose
// #define lines broke it, an error in a body before the functions after it,
// a call whose arguments hold a conditional, and in each grammar's own
// errors.
TEST(TreeRecovery, ReadingsInWindowsListWhatWholeReadingsList) {
    testing::RegisteredGrammars grammars{"c", "python", "go", "javascript"};
    std::string functions;
    for (int i = 0; i < 40; ++i)
        functions += "int after" + std::to_string(i) + " (int x)\n{\n  return x + " + std::to_string(i) + ";\n}\n";
    const struct {
        const char* path;
        std::string source;
    } cases[] = {
        {"a.c", "#include <stdio.h>\nentry_proto (foo)\nentry_proto (bar)\nint after (void) { return 0; }\n"},
        {"a.c",
         "entry_proto (a)\nint f (void);\nentry_proto (b)\nint g (void);\nentry_proto (c)\n"
         "int h (void);\nentry_proto (d)\nstruct s { int x; };\n"},
        {"a.h",
         "#ifndef GUARD_H\n#define GUARD_H 1\n#include <other/guard.h>\n# ifndef PLAIN\n"
         "entry_proto (guard_entry)\nentry_proto (guard_remove)\nextern int guarded (int);\n"
         "# endif\ntypedef int guard_t;\n#endif\nint outside (void);\n"},
        {"a.h",
         "enum\n{\n  ALPHA = 1,\n#define ALPHA ALPHA\n  BETA = 2,\n#define BETA BETA\n};\n"
         "extern int after_enum (int);\nstruct later { int y; };\n"},
        {"a.c", "static int\nbroken (int fd)\n{\n  if (fd < 0\n    return -1;\n  return fd;\n}\n" + functions},
        {"a.c",
         "int f(int fd)\n{\n  int r = call (fd,\n#ifdef A\n\t\tA\n#else\n\t\tB\n#endif\n\t\t, 0);\n"
         "  return r;\n}\nint after(void) { return 0; }\n"},
        {"a.c",
         "pair_alias (__open, open)\nlocal_def (__open)\n#if IS_IN (libc)\nint inside (void);\n"
         "#endif\nsame_alias (a, b)\nint last (void) { return 1; }\n"},
        {"a.c", "int clean (void) { return 0; }\n"},
        // Blanked macros beside ones no table knows.
        {"a.c",
         "weak_alias (__open, open)\nentry_def (__open)\nextern int g (int) __THROW __wur;\n"
         "int last (void) { return 1; }\n"},
        {"a.h",
         "#ifndef\t_WIDGET_H\n#include <base/widget.h>\n\n# ifndef _PLAIN\n\n"
         "extern __typeof (open_widget) __open_widget __LEAFY;\nentry_proto (__open_widget)\n"
         "extern __typeof (close_widget) __close_widget __LEAFY;\nentry_proto (__close_widget)\n"
         "extern __typeof (move_widget) __move_widget __LEAFY;\nentry_proto (__move_widget)\n\n"
         "# endif /* !_PLAIN */\n#endif /* widget.h */\n"},
        {"a.c",
         "#define w_open __rename_w_open\n#define w_close __rename_w_close\n\n#include \"../w.c\"\n\n"
         "#undef w_open\n#undef w_close\n\npair_alias (w_open, w64_open)\npair_alias (w_close, w64_close)\n"
         "pair_alias (w_read, w64_read)\n"},
        {"a.h",
         "#ifndef _SYS_W_H\n#include <misc/sys/w.h>\n\n#ifndef _PLAIN\n/* Inside.  */\n"
         "extern void *__wmap (void *__addr, size_t __len, int __prot,\n\t\t     int __flags, int __fd);\n"
         "entry_proto (__wmap)\nextern int __wunmap (void *__addr, size_t __len);\nentry_proto (__wunmap)\n"
         "\nextern int __wadvise (void *__addr, size_t __len, int __advice);\nentry_proto (__wadvise)\n\n"
         "# if IS_IN (rtld)\n#  include <dl-w.h>\n# endif\n#endif\n\n#endif\n"},
        {"a.c",
         "#undef w_open\n\npair_alias (w_open, w64_open)\npair_alias (w_close, w64_close)\n"
         "pair_alias (w_read, w64_read)\n" +
             functions},
        {"a.go",
         "package p\n\nfunc Broken() {\n\tx := map[string]int{\"a\": 1\n\t_ = x\n}\n\ntype After struct{}\n"
         "\nfunc Later() {}\n"},
        {"a.py", "CONFIG = dict(a=1,\n    b=[2, 3\n\ndef after():\n    pass\n\nclass Later:\n    pass\n"},
        {"a.js", "function broken() {\n  const x = [1, 2;\n}\nfunction after() {}\nclass Later {}\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.source);
        const auto whole = SyntaxTree::parse(c.path, c.source);
        ASSERT_NE(whole, nullptr);
        SymbolScanner scanner;
        const std::optional<std::vector<SourceSymbol>> windowed = scanner.symbols(c.source, c.path);
        ASSERT_TRUE(windowed.has_value());
        EXPECT_EQ(listed(*windowed), listed(scanner.symbols(*whole)));

        const std::shared_ptr<const CompiledPack> compiled =
            CompiledPack::compiled(*LanguagePacks::availablePack(c.path));
        TSParser* parser = compiled->grammar()->lend();
        ASSERT_NE(parser, nullptr);
        // The first reading a scan makes: of the text with its annotation macros blanked, for C.
        std::string_view source = c.source;
        std::optional<std::string> mended;
        const std::shared_ptr<const TSTree> first(SyntaxTree::readFirst(parser, compiled->pack(), source, mended),
                                                  ts_tree_delete);
        const std::optional<WindowedRecovery> recovered = WindowedRecovery::recover(parser, source, first);
        compiled->grammar()->giveBack(parser);
        EXPECT_EQ(recovered.has_value(), !whole->brokenSpans().empty());
        if (!recovered) continue;
        EXPECT_EQ(recovered->spans, whole->brokenSpans());
        // The pieces cover the text in order.
        std::size_t next = 0;
        for (const WindowedRecovery::Piece& piece : recovered->pieces) {
            EXPECT_EQ(piece.from, next);
            EXPECT_LT(piece.from, piece.to);
            next = piece.to;
        }
        EXPECT_EQ(next, c.source.size());
    }
}

// A reading past an error is kept for the statement it restarts, whatever
// it makes of the rest: here the last of them, read from the name of a
// function, leaves out the line that opens that function, which the first
// reading read whole. The symbols of the first reading that no later one
// has at their place are still listed, in the text's order.
TEST(TreeRecovery, AReadingPastAnErrorLosesNoSymbolOfTheFirstReading) {
    testing::RegisteredGrammars grammars{"c"};
    const std::string text =
        "#define MAKE_GETTER(_name, _type)\t\t\t\\\nstatic int get_##_name(struct box *b,\t\\\n"
        "\t\t       _type val)\t\t\t\\\n{\t\t\t\t\t\t\\\n\treturn put(b, (long) val);\t\t\\\n}\n\n"
        "#define GETTER(_name) MAKE_GETTER(_name, _name)\n\nGETTER(s32)\nGETTER(u32)\nGETTER(s64)\nGETTER(u64)\n"
        "MAKE_GETTER(u64_hex, u64)\n\nstatic int string_value(struct field *field, const char *string);\n"
        "static int\nvalue_of_string(struct box *b, struct event *event,\n\t\t const char *name, const char "
        "*string)\n{\n\tstruct field_type *type = b->data.string;\n\treturn put(b, 0);\n}\n";
    const auto whole = SyntaxTree::parse("a.c", text);
    ASSERT_NE(whole, nullptr);
    ASSERT_FALSE(whole->brokenSpans().empty());
    // The last span leaves out the line "static int" of the function named below it.
    EXPECT_EQ(whole->position(static_cast<std::int64_t>(whole->brokenSpans().back().second)).first, 18);
    SymbolScanner scanner;
    const std::string expected = "1:8 MAKE_GETTER\n8:8 GETTER\n18:0 value_of_string\n";
    EXPECT_EQ(listed(scanner.symbols(*whole)), expected);
    const auto windowed = scanner.symbols(text, "a.c");
    ASSERT_TRUE(windowed.has_value());
    EXPECT_EQ(listed(*windowed), expected);
}

// A window reads the text around its span alone: past an error at the
// start, the eighty statements after it are not read again, where a
// reading of the whole text reads them all.
TEST(TreeRecovery, AWindowDoesNotReadTheTextAfterWhereItJoins) {
    testing::RegisteredGrammars grammars{"c"};
    std::string source =
        "#undef w_open\n\npair_alias (w_open, w64_open)\npair_alias (w_close, w64_close)\n"
        "pair_alias (w_read, w64_read)\n";
    // Declarations the grammar reads two ways until their end, which a
    // reading of the whole text cannot take over from the first.
    for (int i = 0; i < 40; ++i) source += "w_t * v" + std::to_string(i) + ";\nw_call (v" + std::to_string(i) + ");\n";
    const std::shared_ptr<const CompiledPack> compiled = CompiledPack::compiled(*LanguagePacks::availablePack("a.c"));
    ASSERT_NE(compiled, nullptr);
    TSParser* parser = compiled->grammar()->lend();
    ASSERT_NE(parser, nullptr);
    TSTree* raw = ts_parser_parse_string(parser, nullptr, source.data(), static_cast<std::uint32_t>(source.size()));
    const std::shared_ptr<const TSTree> first(raw, ts_tree_delete);
    Lexed whole;
    ts_parser_set_logger(parser, TSLogger{&whole, &Lexed::log});
    std::optional<TreeRecovery> all = TreeRecovery::recover(parser, source, raw);
    Lexed windows;
    ts_parser_set_logger(parser, TSLogger{&windows, &Lexed::log});
    const std::optional<WindowedRecovery> windowed = WindowedRecovery::recover(parser, source, first);
    ts_parser_set_logger(parser, TSLogger{nullptr, nullptr});
    compiled->grammar()->giveBack(parser);
    ASSERT_TRUE(all.has_value());
    ASSERT_TRUE(windowed.has_value());
    ts_tree_delete(all->tree);
    EXPECT_EQ(windowed->spans, all->spans);
    EXPECT_GT(whole.characters, static_cast<int>(source.size() / 2));
    EXPECT_LT(windows.characters, whole.characters / 4);
    // The first reading still stands for the functions after the window.
    EXPECT_EQ(windowed->pieces.back().tree.get(), raw);
}

}  // namespace
}  // namespace tolvan
