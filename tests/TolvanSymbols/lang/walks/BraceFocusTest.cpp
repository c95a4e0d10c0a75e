// A large Java file read for one question leaves out the bodies away from
// it and keeps every body around it, so the scope walk answers as it does in
// the whole file's tree; braces in strings, chars, text blocks and comments
// do not count, an array initializer's braces are never left out, and a
// text that does not read as balanced code, or whose tree shows a cut that
// is no body, is parsed whole.

#include "TolvanSymbols/lang/walks/BraceFocus.h"

#include <algorithm>
#include <string>

#include <gtest/gtest.h>

#include "TolvanSymbols/lang/walks/ScopeWalk.h"
#include "TolvanSymbols/packs/LanguagePack.h"
#include "TolvanSymbols/packs/LanguagePacks.h"
#include "TolvanSymbols/syntax/SyntaxTree.h"
#include "tests/TolvanSymbols/BuiltGrammars.h"

namespace tolvan {
namespace {

// The fillers make the file large; use() holds the questions, nested in an
// anonymous class, a loop, a lambda and a catch clause, beside the braces
// that must not count. `odd` goes in one filler's body.
std::string javaFocusSource(const std::string& odd = "") {
    std::string text =
        "package zz.focus;\n"                                                                             // 1
        "\n"                                                                                              // 2
        "import java.util.List;\n"                                                                        // 3
        "\n"                                                                                              // 4
        "public class Ledger {\n"                                                                         // 5
        "    private int tally = 3;\n"                                                                    // 6
        "    private static final String[] NOTES = {\"a{\", \"b}\", \"c\"};\n"                            // 7
        "    private static final int[][] GRID = {{1, 2, 3, 4, 5, 6, 7, 8}, {9, 10, 11, 12, 13, 14}};\n"  // 8
        "\n"                                                                                              // 9
        "    static {\n"                                                                                  // 10
        "        int warm = NOTES.length + GRID.length;\n"                                                // 11
        "        System.out.println(warm);\n"                                                             // 12
        "    }\n"                                                                                         // 13
        "\n"                                                                                              // 14
        "    public Ledger(int start) {\n"                                                                // 15
        "        this.tally = start;\n"                                                                   // 16
        "        System.out.println(start + tally);\n"                                                    // 17
        "    }\n"                                                                                         // 18
        "\n";                                                                                             // 19
    // `odd` goes in below the declaration of z, so z stays on the line right after the method head
    // however many lines `odd` adds. With the default empty string this leaves just a blank line.
    text +=
        "    int odd(int y) {\n"
        "        int z = y * 2;\n" +
        odd +
        "\n"
        "        return z + tally;\n"
        "    }\n\n";
    // The fillers give the text its size: each is 80 characters plus its digits, so the 200 of
    // them come to 16,490 bytes. Each one also has a body that can be left out when the question
    // lies elsewhere.
    for (int i = 0; i < 200; ++i)
        text += "    int filler" + std::to_string(i) +
                "(int y) {\n        int z = y * 2;\n        return z + tally;\n    }\n\n";
    // In the text block the backslash before the three quotes escapes the first one, so the block
    // runs on to the quotes on its next line. A scan that ignored the backslash would end the
    // block early and read the brace after it as code. The doc comment and the two comments in the
    // body hold lone braces for the same reason.
    text +=
        "    /**\n"
        "     * Sums the {@link Ledger} tally, with a brace { in its doc.\n"
        "     */\n"
        "    public int use(List<String> items) {\n"
        "        String brace = \"{\" + '{' + \"\"\"\n"
        "            }{ in a text block \\\"\"\" }\n"
        "            \"\"\";\n"
        "        // a comment {\n"
        "        /* and { another */\n"
        "        int local = brace.length() + tally; /* a comment after code, on its line */\n"
        "        Runnable r = new Runnable() {\n"
        "            @Override\n"
        "            public void run() {\n"
        "                for (int step = 0; step < 3; step++) {\n"
        "                    items.forEach(entry -> {\n"
        "                        try {\n"
        "                            System.out.println(entry + step + local);\n"
        "                        } catch (RuntimeException failure) {\n"
        "                            System.out.println(failure);\n"
        "                        }\n"
        "                    });\n"
        "                }\n"
        "            }\n"
        "        };\n"
        "        r.run();\n"
        "        return local + filler3(tally);\n"
        "    }\n"
        "\n"
        "    static class Inner {\n"
        "        int depth = 2;\n"
        "\n"
        "        int deeper(int by) {\n"
        "            return depth * by + by;\n"
        "        }\n"
        "    }\n"
        "}\n";
    return text;
}

// Turns a snippet with a bar in it into an offset in the text: the bar marks the place and is
// removed before the search. For "step + |local);" the bar is at 7, so the result is the start of
// the match plus 7, the first letter of local. Each snippet needs exactly one bar, since one
// without it would make erase throw.
std::size_t javaFocusOffset(const std::string& text, std::string snippet) {
    const std::size_t bar = snippet.find('|');
    snippet.erase(bar, 1);
    // The first match wins, so a snippet that occurs more than once means its earliest place.
    // "return |z + tally;" stands in every filler too, but finds the method odd, which comes
    // before them.
    const std::size_t at = text.find(snippet);
    EXPECT_NE(at, std::string::npos) << snippet;
    return at + bar;
}

std::size_t lineOf(const std::string& text, const std::string& snippet) {
    const std::size_t at = text.find(snippet);
    EXPECT_NE(at, std::string::npos) << snippet;
    return static_cast<std::size_t>(std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(at), '\n')) + 1;
}

// The ranges are half open: the start is inside, the end is not. A range that ends at a closing
// brace therefore does not cover that brace.
bool covered(const std::vector<std::pair<std::size_t, std::size_t>>& blanked, std::size_t at) {
    return std::any_of(blanked.begin(), blanked.end(), [&](const auto& r) { return at >= r.first && at < r.second; });
}

// "line name" of the scope walk's answer, or "none".
std::string answer(const SyntaxTree& tree, std::size_t offset) {
    // The type is part of the answer as well, as in "21 z int", so two trees that agree on line
    // and name but not on the type still compare as different.
    const std::optional<ScopedDeclaration> d = ScopeWalk::declarationOf(tree, offset);
    return d ? std::to_string(d->line) + " " + d->name + " " + d->type : "none";
}

class BraceFocusTest : public ::testing::Test {
protected:
    // The test framework builds a new fixture for each test, so the grammars object exists before
    // a test body starts and lasts until it ends.
    testing::RegisteredGrammars grammars{"java"};
    const LanguagePack& pack() const { return *LanguagePacks::pack("java"); }
};

TEST_F(BraceFocusTest, JavaFilesAreReadThisWay) {
    // Compares function addresses: the Java pack must point at this very function, so the calls
    // the tests below make directly take the same path as one made through the pack.
    EXPECT_EQ(pack().focusedTree, &BraceFocus::tree);
    // Asserted rather than expected, because the other tests dereference this result. A language
    // with no entry gives null, as python does on the next line.
    ASSERT_NE(BraceFocus::languageOf("java"), nullptr);
    EXPECT_EQ(BraceFocus::languageOf("python"), nullptr);
}

TEST_F(BraceFocusTest, AnswersAsTheWholeFileDoes) {
    const std::string text = javaFocusSource();
    // A text under this size gets no focus at all, so if the fillers shrank, the loop below would
    // fail for a reason that has nothing to do with scopes.
    ASSERT_GE(text.size(), BraceFocus::kMinFileBytes);
    // The reference: one parse of the whole text, with nothing left out, serves every site below.
    const auto whole = SyntaxTree::parse(text, pack());
    ASSERT_TRUE(whole);
    // Each site asks about the name after the bar. The sites cover locals, parameters, fields, a
    // lambda's and a catch clause's name, and the static block. The last two expect no
    // declaration: one is a name in a doc comment, the other a call to a method.
    const struct {
        const char* site;
        std::string declared;  // the line declaring the name, "" for none
    } sites[] = {
        {"System.out.println(|entry + step", "items.forEach(entry -> {"},
        {"entry + |step + local", "for (int step = 0"},
        {"step + |local);", "int local = brace"},
        {"System.out.println(|failure);", "catch (RuntimeException failure)"},
        {"|items.forEach", "public int use(List<String> items)"},
        {"brace.length() + |tally", "private int tally = 3;"},
        {"return local + filler3(|tally)", "private int tally = 3;"},
        {"this.|tally = start", "private int tally = 3;"},
        {"tally = |start;", "public Ledger(int start)"},
        {"return |depth * by", "int depth = 2;"},
        {"depth * |by + by", "int deeper(int by)"},
        {"int warm = |NOTES.length", "private static final String[] NOTES"},
        {"System.out.println(|warm)", "int warm = NOTES"},
        {"return |local + filler3", "int local = brace"},
        {"|r.run()", "Runnable r = new"},
        {"{@link |Ledger}", ""},
        {"return local + |filler3(tally)", ""},
    };
    for (const auto& s : sites) {
        SCOPED_TRACE(s.site);
        const std::size_t offset = javaFocusOffset(text, s.site);
        std::vector<std::pair<std::size_t, std::size_t>> blanked;
        const auto focused = BraceFocus::tree(text, offset, pack(), nullptr, blanked);
        ASSERT_TRUE(focused);
        // Without this check the comparison below could pass with nothing left out, since both
        // trees would then be the same.
        EXPECT_FALSE(blanked.empty());
        EXPECT_FALSE(covered(blanked, offset));
        // Equality alone would also hold if both trees gave the same wrong answer, so the line is
        // checked against the source text as well.
        EXPECT_EQ(answer(*focused, offset), answer(*whole, offset));
        const std::optional<ScopedDeclaration> d = ScopeWalk::declarationOf(*focused, offset);
        if (s.declared.empty()) {
            EXPECT_FALSE(d);
        } else {
            // Must stop here on an empty result, because the next line reads through it.
            ASSERT_TRUE(d);
            EXPECT_EQ(static_cast<std::size_t>(d->line), lineOf(text, s.declared));
        }
    }
}

TEST_F(BraceFocusTest, LeavesOutTheBodiesAwayFromTheOffsetAndKeepsThoseAroundIt) {
    const std::string text = javaFocusSource();
    // Gives the first opening brace after the head, so no other brace may stand between the two.
    // The heads also have to be specific: "int filler7(int y)" with its parenthesis cannot match
    // filler70.
    const auto braceAfter = [&](const std::string& head) { return text.find('{', text.find(head)); };
    const std::size_t classOpen = braceAfter("public class Ledger");
    const std::size_t staticOpen = braceAfter("    static {");
    const std::size_t constructorOpen = braceAfter("public Ledger(int start)");
    const std::size_t fillerOpen = braceAfter("int filler7(int y)");
    const std::size_t useOpen = braceAfter("public int use(");
    const std::size_t anonymousOpen = braceAfter("new Runnable()");
    const std::size_t runOpen = braceAfter("public void run()");
    const std::size_t forOpen = braceAfter("for (int step");
    const std::size_t lambdaOpen = braceAfter("entry -> ");
    const std::size_t tryOpen = braceAfter("  try {");
    const std::size_t catchOpen = braceAfter("catch (");
    const std::size_t innerOpen = braceAfter("static class Inner");
    const std::size_t deeperOpen = braceAfter("int deeper(");
    const std::size_t notesOpen = braceAfter("NOTES = ");
    const std::size_t gridOpen = braceAfter("GRID = ");

    // In the catch clause: every body around it stays, the rest goes.
    const auto inCatch =
        BraceFocus::of(text, javaFocusOffset(text, "println(|failure)"), *BraceFocus::languageOf("java"));
    ASSERT_TRUE(inCatch);
    // Adding one gives the first place inside each body. The question is in the catch clause, so
    // that clause and the six scopes that enclose it have to be there in full.
    for (const std::size_t kept : {classOpen, useOpen, anonymousOpen, runOpen, forOpen, lambdaOpen, catchOpen})
        EXPECT_FALSE(covered(inCatch->blanked, kept + 1)) << text.substr(kept - 30, 40);
    for (const std::size_t gone : {staticOpen, constructorOpen, fillerOpen, tryOpen, innerOpen}) {
        // Finds the matching brace by plain counting, which works because none of these bodies has
        // a brace in a string, char or comment. For Inner the depth goes to 1 at its own brace, to
        // 2 at deeper's, back to 1, and reaches 0 at Inner's close.
        const std::size_t close = [&] {
            int depth = 0;
            for (std::size_t i = gone;; ++i) {
                if (text[i] == '{') ++depth;
                if (text[i] == '}' && --depth == 0) return i;
            }
        }();
        // The outermost body goes whole: braces kept, inside left out.
        EXPECT_NE(std::find(inCatch->blanked.begin(), inCatch->blanked.end(), std::make_pair(gone + 1, close)),
                  inCatch->blanked.end())
            << text.substr(gone - 30, 40);
    }
    // Within a body left out nothing more is listed; the array
    // initializers, which are no scopes, are never left out.
    EXPECT_FALSE(std::any_of(inCatch->blanked.begin(), inCatch->blanked.end(),
                             [&](const auto& r) { return r.first == deeperOpen + 1; }));
    // One past the brace is the first value of NOTES. For GRID two are added, because the
    // character after its outer brace is the brace of its first row.
    EXPECT_FALSE(covered(inCatch->blanked, notesOpen + 1));
    EXPECT_FALSE(covered(inCatch->blanked, gridOpen + 2));
    // The 200 filler bodies alone reach this number, each as a range of its own.
    EXPECT_GE(inCatch->blanked.size(), 200u);
    // A doc comment on lines of its own goes but for its "/*" and "*/"; one
    // after code on its line stays.
    const std::size_t doc = text.find("/**\n     * Sums");
    const std::size_t docEnd = text.find("*/", doc);
    // The range starts two characters in, so the second star of the opening goes with the text,
    // and it ends just before the closing mark. What remains still reads as a comment.
    EXPECT_NE(std::find(inCatch->blanked.begin(), inCatch->blanked.end(), std::make_pair(doc + 2, docEnd)),
              inCatch->blanked.end());
    EXPECT_FALSE(covered(inCatch->blanked, text.find("a comment after code")));
    // Asked in the comment, it stays.
    const auto inDoc = BraceFocus::of(text, text.find("Ledger} tally"), *BraceFocus::languageOf("java"));
    ASSERT_TRUE(inDoc);
    // Three past the start is the newline after the opening stars, the first character after the
    // comment's opening line.
    EXPECT_FALSE(covered(inDoc->blanked, doc + 3));

    // In Inner's method: use() and the anonymous class go, Inner stays.
    const auto inDeeper = BraceFocus::of(text, javaFocusOffset(text, "return |depth"), *BraceFocus::languageOf("java"));
    ASSERT_TRUE(inDeeper);
    EXPECT_TRUE(covered(inDeeper->blanked, useOpen + 1));
    // The anonymous class has no range of its own here; it is covered because it lies within the
    // range of use().
    EXPECT_TRUE(covered(inDeeper->blanked, anonymousOpen + 1));
    EXPECT_FALSE(covered(inDeeper->blanked, innerOpen + 1));
    EXPECT_FALSE(covered(inDeeper->blanked, deeperOpen + 1));
}

// A brace in a string, a char, a text block or a comment is no brace: the
// body it stands in is still cut at its own braces, and the question
// answered as in the whole tree.
TEST_F(BraceFocusTest, BracesThatAreNoCodeDoNotCount) {
    // Most of these would shift the end of the body if read as code. In the string "} { }" the
    // first brace would close the method early; in the escaped quote case, ending the string at
    // the inner quote would expose the brace after it. The apostrophe in "it's" must not open a
    // char either.
    const struct {
        const char* label;
        const char* odd;
    } cases[] = {
        {"string", "        String s = \"} { }\";"},
        {"escaped quote in a string", "        String s = \"\\\"}\";"},
        {"char", "        char c = '{';"},
        {"closing char", "        char c = '}';"},
        {"escaped char", "        char c = '\\'';"},
        {"text block", "        String t = \"\"\"\n            } \" \"\" {\n            \"\"\";"},
        {"line comment", "        // }"},
        {"block comment", "        /* } { } */"},
        {"comment with a quote", "        // it's }"},
        {"block comment over lines", "        /*\n        }\n        */"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const std::string text = javaFocusSource(c.odd);
        const std::size_t open = text.find('{', text.find("int odd(int y)"));
        // The pattern is a newline, four spaces and the brace, so adding 5 lands on the brace. The
        // exact indent matters: the closing braces inside the odd snippets that start a line are
        // indented by eight or twelve spaces and do not match.
        const std::size_t close = text.find("\n    }\n", open) + 5;
        ASSERT_EQ(text[close], '}');
        const std::size_t offset = javaFocusOffset(text, "step + |local);");
        const auto focus = BraceFocus::of(text, offset, *BraceFocus::languageOf("java"));
        ASSERT_TRUE(focus);
        // The exact pair is looked for, not just some cover: a misread brace would end the range
        // at another place.
        EXPECT_NE(std::find(focus->blanked.begin(), focus->blanked.end(), std::make_pair(open + 1, close)),
                  focus->blanked.end());
        std::vector<std::pair<std::size_t, std::size_t>> blanked;
        const auto focused = BraceFocus::tree(text, offset, pack(), nullptr, blanked);
        ASSERT_TRUE(focused);
        const auto whole = SyntaxTree::parse(text, pack());
        EXPECT_EQ(answer(*focused, offset), answer(*whole, offset));
        // Asked inside the odd body itself, that body stays.
        const std::size_t inside = javaFocusOffset(text, "return |z + tally;");
        const auto there = BraceFocus::tree(text, inside, pack(), nullptr, blanked);
        ASSERT_TRUE(there);
        EXPECT_EQ(answer(*there, inside), answer(*whole, inside));
        EXPECT_EQ(answer(*there, inside), std::to_string(lineOf(text, "int odd(int y)") + 1) + " z int");
    }
}

TEST_F(BraceFocusTest, TextsThatDoNotReadAsBalancedCodeAreParsedWhole) {
    const std::string text = javaFocusSource();
    // Taken from the plain text, and still right for the cases that append to it, since what comes
    // before does not move. For the small file it lies past the end, and the result must still be
    // empty.
    const std::size_t offset = javaFocusOffset(text, "step + |local);");
    const BraceFocus::Language& java = *BraceFocus::languageOf("java");
    // The plain text does get a focus, so each refusal of a longer text below comes from what was
    // appended to it.
    ASSERT_TRUE(BraceFocus::of(text, offset, java));
    // The added code stands after the class, far from the question, so the scan has to read to the
    // end of the text to notice it. In the unclosed string and the mismatched bracket cases the
    // curly braces balance, so counting those alone would not be enough.
    const struct {
        const char* label;
        std::string text;
    } cases[] = {
        {"small file", "class A {\n    int f() {\n        return 1;\n    }\n}\n"},
        {"unclosed string", text + "class B { String s = \"no end\n}\n"},
        {"unclosed char", text + "class B { char c = '{\n}\n"},
        {"unclosed text block", text + "class B { String s = \"\"\"\n  no end }\n"},
        {"unclosed comment", text + "/* no end\n"},
        {"stray closing brace", text + "}\n"},
        {"unclosed brace", text + "class B {\n"},
        {"mismatched bracket", text + "class B { int[] x = new int[3); }\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_FALSE(BraceFocus::of(c.text, offset, java));
        std::vector<std::pair<std::size_t, std::size_t>> blanked;
        EXPECT_FALSE(BraceFocus::tree(c.text, offset, pack(), nullptr, blanked));
        // No ranges may be reported along with a missing tree, or a caller could take them for
        // parts left out of the whole parse.
        EXPECT_TRUE(blanked.empty());
    }
}

// The guard against misread braces: a range that is not the inside of a
// body (or an array initializer's values) in the tree parsed without it,
// or a tree with an error, sends the question to the whole text.
TEST_F(BraceFocusTest, ACutThatIsNoBodyDoesNotHold) {
    const std::string text = javaFocusSource();
    const BraceFocus::Language& java = *BraceFocus::languageOf("java");
    const std::size_t filler = text.find('{', text.find("int filler7(int y)"));
    const std::size_t fillerClose = text.find("\n    }\n", filler) + 5;
    const std::size_t grid = text.find('{', text.find("GRID = "));
    // GRID ends in two closing braces and a semicolon. The first brace is followed by another
    // brace, not by the semicolon, so the match is the outer one.
    const std::size_t gridClose = text.find("};\n", grid);
    // The ranges are made by hand, since a correct scan would not produce them. The second starts
    // two characters late and ends two characters early, and what it spares is only white space:
    // the body looks just as empty, and only the exact ends tell it from a proper cut.
    const struct {
        const char* label;
        std::pair<std::size_t, std::size_t> range;
    } cases[] = {
        {"from inside a body to past its end", {filler + 3, fillerClose + 1}},
        {"part of a body", {filler + 3, fillerClose - 2}},
        {"an array initializer", {grid + 1, gridClose}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        BraceFocus focus;
        focus.language = &java;
        focus.blanked = {c.range};
        // The parse gets the same ranges that holds() then judges, so the tree and the focus
        // describe one and the same cut.
        const auto tree = SyntaxTree::parse(text, pack(), focus.blanked);
        // The parse itself succeeds even with a bad cut; it is holds() that has to turn it down.
        ASSERT_TRUE(tree);
        EXPECT_FALSE(focus.holds(*tree));
    }
    // The body's inside exactly holds.
    BraceFocus right;
    right.language = &java;
    // One past the opening brace up to the closing one: the same shape of range the scan gives for
    // a body.
    right.blanked = {{filler + 1, fillerClose}};
    const auto tree = SyntaxTree::parse(text, pack(), right.blanked);
    ASSERT_TRUE(tree);
    EXPECT_TRUE(right.holds(*tree));

    // An error around the question: the whole text, whose reading the
    // question then meets as before.
    std::string broken = text;
    // The declaration lacks its name, which is a syntax error inside use(). That body is kept for
    // this question, so the error is still there in the focused tree.
    broken.insert(text.find("int local = brace"), "int = ;\n        ");
    // The insert moves everything after it by 16 characters, so the offset is looked up in the
    // changed text.
    const std::size_t offset = javaFocusOffset(broken, "step + |local);");
    // The braces still balance, so the scan accepts the text. The refusal below therefore comes
    // from the check on the parsed tree.
    ASSERT_TRUE(BraceFocus::of(broken, offset, java));
    std::vector<std::pair<std::size_t, std::size_t>> blanked;
    EXPECT_FALSE(BraceFocus::tree(broken, offset, pack(), nullptr, blanked));
}

}  // namespace
}  // namespace tolvan
