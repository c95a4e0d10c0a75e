#include "TolvanSymbols/syntax/TreeRecovery.h"

#include <algorithm>
#include <cstring>

#include <gtest/gtest.h>

#include <tree_sitter/api.h>

#include "TolvanSymbols/grammar/Grammar.h"
#include "TolvanSymbols/packs/LanguagePacks.h"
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
    // Macro calls without semicolons inside two conditionals swallow the
    // lines after the first: leaving out the broken tail keeps both #if
    // lines before the restart and their #endif lines after it.
    const std::string guarded =
        "#ifndef GUARD_H\n#include <other/guard.h>\n# ifndef PLAIN\n"
        "hidden_proto (guard_entry)\nhidden_proto (guard_remove)\n"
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

}  // namespace
}  // namespace tolvan
