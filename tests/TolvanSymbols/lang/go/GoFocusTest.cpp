// A large Go file read for one question leaves out the package-level bodies
// and composite literals away from it, and answers as the whole file's tree
// does; braces in strings, runes, raw strings and comments do not count, a
// struct's and an interface's braces are kept, and a text that does not read
// as balanced code is parsed whole.

#include "TolvanSymbols/lang/go/GoFocus.h"

#include <algorithm>
#include <string>

#include <gtest/gtest.h>

#include "TolvanSymbols/resolve/DefinitionEngine.h"
#include "TolvanSymbols/syntax/SyntaxTree.h"
#include "tests/TolvanSymbols/BuiltGrammars.h"
#include "tests/TolvanSymbols/lang/ScriptProject.h"

namespace tolvan {
namespace {

// The filler functions and the descriptor table make the file large; Use()
// holds the questions and the braces that must not count. `wrapped` writes
// the table as newer protobuf generators write a descriptor, converted.
std::string goFocusSource(bool wrapped = false) {
    std::string text =
        "package focus\n"                                                                             // 1
        "\n"                                                                                          // 2
        "import \"strings\"\n"                                                                        // 3
        "\n"                                                                                          // 4
        "const Limit = 3\n"                                                                           // 5
        "\n"                                                                                          // 6
        "type Message struct {\n"                                                                     // 7
        "\tName  string\n"                                                                            // 8
        "\tCount int // how many\n"                                                                   // 9
        "}\n"                                                                                         // 10
        "\n"                                                                                          // 11
        "type Namer interface {\n"                                                                    // 12
        "\tGetName() string\n"                                                                        // 13
        "}\n"                                                                                         // 14
        "\n"                                                                                          // 15
        "func (m *Message) GetName() string {\n"                                                      // 16
        "\tif m == nil {\n"                                                                           // 17
        "\t\treturn \"\"\n"                                                                           // 18
        "\t}\n"                                                                                       // 19
        "\treturn m.Name\n"                                                                           // 20
        "}\n"                                                                                         // 21
        "\n"                                                                                          // 22
        + std::string(wrapped ? "var descriptor = string([]byte{\n" : "var descriptor = []byte{\n");  // 23
    // Each row is 49 bytes long, so the table alone adds 14700 bytes. It holds no braces, which
    // lets a test find the table's end by searching for the next closing brace on a line of its
    // own.
    for (int i = 0; i < 300; ++i) text += "\t0x0a, 0x0b, 0x0c, 0x0d, 0x0e, 0x0f, 0x10, 0x11,\n";
    text += wrapped ? "})" : "}";
    text += "\n\nvar (\n\ttable = map[string]int{\"one\": 1, \"two\": 2, \"three\": 3, \"four\": 4}\n)\n\n";
    // Each filler is a separate function with its own body. A later test expects at least 200
    // blanked ranges, which depends on this count.
    for (int i = 0; i < 200; ++i)
        text += "func filler" + std::to_string(i) + "(y int) int {\n\tz := y * 2\n\treturn z + Limit\n}\n\n";
    // Pair is a named type inside a group, while settings is a variable whose struct has no name.
    // The focus treats them differently: Pair's fields can be left out, but those of settings
    // stay.
    text +=
        "type (\n\tPair struct {\n\t\tLeft  *Message\n\t\tRight *Message\n\t}\n)\n\n"
        "var settings struct {\n\tDepth int\n\tWidth int\n\tTitle string\n}\n\n";
    // The first lines of Use() put unpaired braces in a string, a rune and comments, and a
    // reversed pair in a raw string. Counting any of them would misplace the end of this body. The
    // function literal gives a nested body that can be left out while the rest of Use() is kept.
    text +=
        "func Use(m *Message) int {\n"
        "\tbrace := \"{\" + `}{` + string('{')\n"
        "\t// a comment {\n"
        "\t/* and { another */\n"
        "\tpair := Pair{Left: m}\n"
        "\tlocal := len(brace) + m.Count + Limit + table[\"one\"] + settings.Depth + pair.Left.Count\n"
        "\trun := func(k int) int {\n"
        "\t\tinner := k * Limit\n"
        "\t\treturn inner + len(brace) + filler1(k)\n"
        "\t}\n"
        "\treturn local + run(2) + len(m.GetName()) + filler3(len(descriptor)) + strings.Count(brace, \"}\")\n"
        "}\n";
    return text;
}

// Turns a snippet with a "|" in it into an offset in the text: the bar is removed, the rest is
// searched for, and the bar's place is added. "return m.|Name" has its bar at 9, so the result
// points at the N of Name. The first match counts, so a snippet must be long enough to pick out
// its place. The bar is required, because erase throws when given npos.
std::size_t goFocusOffset(const std::string& text, std::string snippet) {
    const std::size_t bar = snippet.find('|');
    snippet.erase(bar, 1);
    const std::size_t at = text.find(snippet);
    // EXPECT is used because gtest's ASSERT macros cannot return from a function that has a
    // result.
    EXPECT_NE(at, std::string::npos) << snippet;
    return at + bar;
}

class GoFocusTest : public ::testing::Test {
protected:
    testing::RegisteredGrammars grammars{"go"};
};

// Resolves each site twice, once on the focused tree and once through the project on the same
// text, and wants the same paths and lines. Both use offsets into the full text, so leaving out a
// body must not move the code after it.
TEST_F(GoFocusTest, AnswersAsTheWholeFileDoes) {
    for (const bool wrapped : {false, true}) {
        SCOPED_TRACE(wrapped ? "wrapped" : "plain");
        const std::string text = goFocusSource(wrapped);
        // A text under this size would not be focused at all, and the comparison would show
        // nothing.
        ASSERT_GE(text.size(), GoFocus::kMinFileBytes);
        const testing::ScriptProject project("go", {{"focus/focus.go", text}});
        // The sites cover fields, constants, package variables, parameters, locals, methods and
        // functions, from inside Use(), GetName() and the nested function literal.
        const char* const sites[] = {
            "len(brace) + m.|Count",
            "m.Count + |Limit + table",
            "Limit + |table[",
            "return |local +",
            "len(m.|GetName())",
            "|filler3(len",
            "len(|descriptor)",
            "Use(m *|Message)",
            "func (m *|Message) GetName",
            "return m.|Name",
            "settings.|Depth",
            "pair.|Left.Count",
            "pair.Left.|Count",
            "Pair{|Left: m}",
            "pair := |Pair{",
            "+ |run(2)",
            "return |inner +",
            "k * |Limit",
        };
        for (const char* site : sites) {
            SCOPED_TRACE(site);
            const std::size_t offset = goFocusOffset(text, site);
            std::vector<std::pair<std::size_t, std::size_t>> blanked;
            const auto focused = GoFocus::tree(text, offset, project.pack(), nullptr, blanked);
            ASSERT_TRUE(focused);
            // With nothing left out, the two answers would agree without testing the focus.
            EXPECT_FALSE(blanked.empty());
            // Ranges are half-open, so an offset equal to a range's end lies outside it. The place
            // asked about must never be blanked itself.
            for (const auto& [begin, end] : blanked) EXPECT_FALSE(offset >= begin && offset < end);

            const std::string whole = project.definitions("focus/focus.go", site);
            // Built in the form project.definitions returns, path:line with a space between
            // answers. When nothing resolves, got stays empty and is compared as such.
            std::string got;
            if (const auto r = project.pack().references->resolve(*focused, offset, "focus/focus.go", project))
                for (const Definition& d : DefinitionEngine::definitions(*r, project, false))
                    got += (got.empty() ? "" : " ") + d.path + ":" + std::to_string(d.line);
            EXPECT_EQ(got, whole);
        }
        // The answers are the declarations', not nothing on both sides.
        EXPECT_EQ(project.definitions("focus/focus.go", "m.Count + |Limit + table"), "focus/focus.go:5");
        // The fields of Message are among the ranges left out for a question in Use(), as the next
        // test shows, yet the field is still found on its own line.
        EXPECT_EQ(project.definitions("focus/focus.go", "len(brace) + m.|Count"), "focus/focus.go:9");
        EXPECT_EQ(project.definitions("focus/focus.go", "len(m.|GetName())"), "focus/focus.go:16");
        const auto lineOf = [&](const std::string& snippet) {
            const auto at = static_cast<std::ptrdiff_t>(text.find(snippet));
            return "focus/focus.go:" + std::to_string(std::count(text.begin(), text.begin() + at, '\n') + 1);
        };
        EXPECT_EQ(project.definitions("focus/focus.go", "settings.|Depth"), lineOf("\tDepth int"));
        EXPECT_EQ(project.definitions("focus/focus.go", "pair.|Left.Count"), lineOf("\t\tLeft  *Message"));
        // Needs two steps: Left leads from Pair to Message, and Count is then looked up there.
        EXPECT_EQ(project.definitions("focus/focus.go", "pair.Left.|Count"), "focus/focus.go:9");
        EXPECT_EQ(project.definitions("focus/focus.go", "+ |run(2)"), lineOf("\trun := func"));
        EXPECT_EQ(project.definitions("focus/focus.go", "return |inner +"), lineOf("\t\tinner :="));
    }
}

TEST_F(GoFocusTest, LeavesOutTheBodiesAwayFromTheOffset) {
    for (const bool wrapped : {false, true}) {
        SCOPED_TRACE(wrapped ? "wrapped" : "plain");
        const std::string text = goFocusSource(wrapped);
        // The added numbers are the distance from the start of each snippet to its opening brace;
        // "type Message struct {" has its brace at index 20. The ASSERT_EQ lines below catch a
        // snippet whose text changed without its number.
        const std::size_t structOpen = text.find("type Message struct {") + 20;
        const std::size_t interfaceOpen = text.find("type Namer interface {") + 21;
        const std::size_t bytesOpen = text.find("[]byte{") + 6;
        // The search starts at the table's own brace, since bodies before it also end in a brace
        // on a line of its own. Adding one steps over the newline, so bytesClose is the position
        // of the closing brace.
        const std::size_t bytesClose = text.find(wrapped ? "\n})\n" : "\n}\n", bytesOpen) + 1;
        const std::size_t useOpen = text.find("func Use(m *Message) int {") + 25;
        ASSERT_EQ(text[structOpen], '{');
        ASSERT_EQ(text[interfaceOpen], '{');
        ASSERT_EQ(text[useOpen], '{');

        // Tells whether a position falls in any blanked range, with the end excluded as in the
        // ranges themselves.
        const auto covered = [](const GoFocus& focus, std::size_t at) {
            return std::any_of(focus.blanked.begin(), focus.blanked.end(),
                               [&](const auto& r) { return at >= r.first && at < r.second; });
        };
        // In Use(): its body is kept, the descriptor's bytes, the fillers and
        // the named struct's fields go; the interface stays.
        const auto inUse = GoFocus::of(text, goFocusOffset(text, "return |local +"));
        ASSERT_TRUE(inUse);
        EXPECT_FALSE(covered(*inUse, useOpen + 1));
        EXPECT_TRUE(covered(*inUse, structOpen + 1));
        EXPECT_FALSE(covered(*inUse, interfaceOpen + 1));
        // The exact pair matters here: the range begins after the opening brace and ends before
        // the closing one. Both braces stay in the text, so the literal still reads as a literal,
        // only empty.
        EXPECT_NE(std::find(inUse->blanked.begin(), inUse->blanked.end(), std::make_pair(bytesOpen + 1, bytesClose)),
                  inUse->blanked.end());
        // The filler bodies alone account for 200 ranges.
        EXPECT_GE(inUse->blanked.size(), 200u);
        // In GetName(): Use's body goes, the types stay.
        const auto inGetName = GoFocus::of(text, goFocusOffset(text, "return m.|Name"));
        ASSERT_TRUE(inGetName);
        EXPECT_TRUE(covered(*inGetName, useOpen + 1));
        // The function literal's body in Use() goes, unless the question is in it.
        const std::size_t runOpen = text.find("func(k int) int {") + 16;
        ASSERT_EQ(text[runOpen], '{');
        EXPECT_TRUE(covered(*inUse, runOpen + 1));
        // The offset lies in two nested bodies, that of run and that of Use(), and both must be
        // kept. Keeping just the inner one would lose locals such as brace, which the literal
        // uses.
        const auto inRun = GoFocus::of(text, goFocusOffset(text, "return |inner +"));
        ASSERT_TRUE(inRun);
        EXPECT_FALSE(covered(*inRun, runOpen + 1));
        EXPECT_FALSE(covered(*inRun, useOpen + 1));
        // A grouped type's struct goes too; a var's struct without a name stays.
        EXPECT_TRUE(covered(*inUse, text.find("Left  *Message")));
        EXPECT_FALSE(covered(*inUse, text.find("Depth int")));
        // In the struct: its fields are kept.
        const auto inStruct = GoFocus::of(text, goFocusOffset(text, "\t|Count int"));
        ASSERT_TRUE(inStruct);
        EXPECT_FALSE(covered(*inStruct, structOpen + 1));
        EXPECT_TRUE(covered(*inStruct, useOpen + 1));
    }
}

// Apart from the small file, each case adds one broken line to a text that the test above shows
// can be focused, so the added line alone causes the refusal. It sits at the very end, which means
// the whole text has to be scanned before a focus is given.
TEST_F(GoFocusTest, TextsThatDoNotReadAsBalancedCodeAreParsedWhole) {
    const std::string text = goFocusSource();
    // Stays valid for the longer texts, because they only add to the end. For the small file it
    // lies past the end.
    const std::size_t offset = goFocusOffset(text, "return |local +");
    const struct {
        const char* label;
        std::string text;
    } cases[] = {
        {"small file", "package a\n\nfunc f() int {\n\treturn 1\n}\n"},
        {"unclosed string", text + "var broken = \"no end\n"},
        {"unclosed raw string", text + "var raw = `no end\n"},
        {"unclosed comment", text + "/* no end\n"},
        {"stray closing brace", text + "}\n"},
        {"unclosed brace", text + "func open() {\n"},
        {"mismatched bracket", text + "var x = f(]\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_FALSE(GoFocus::of(c.text, offset));
    }
}

// The guard against misread braces: a range that is not the inside of a
// body in the tree parsed without it sends the question to the whole text.
TEST_F(GoFocusTest, ARangeThatIsNoBodyDoesNotHold) {
    const std::string text = goFocusSource();
    const testing::ScriptProject project("go", {{"focus/focus.go", text}});
    // Position of the opening brace of the first filler function, 12 characters into the snippet.
    const std::size_t open = text.find("(y int) int {") + 12;
    GoFocus focus;
    // From inside the body to past its end: no block is this range's inside.
    focus.blanked = {{open + 3, text.find("\n}\n", open) + 1}};
    // Parsed with the range already left out, because holds() judges the ranges against the tree
    // that results from them.
    const auto tree = SyntaxTree::parse(text, project.pack(), focus.blanked);
    ASSERT_TRUE(tree);
    EXPECT_FALSE(focus.holds(*tree));
}

}  // namespace
}  // namespace tolvan
