// A large Python module read for one question leaves out the insides of the
// brackets on its own statements' value side away from it, and answers as
// the whole file's tree does; targets, annotations, heads, decorators,
// lambdas, walrus lists, the arguments typing reads and anything inside a
// def or class are kept; brackets in strings and comments do not count; a
// text that does not read as balanced code is parsed whole, and a cut the
// tree does not bear out sends the question to the whole text.

#include "TolvanSymbols/lang/python/PythonFocus.h"

#include <algorithm>
#include <string>

#include <gtest/gtest.h>

#include "TolvanSymbols/resolve/DefinitionEngine.h"
#include "TolvanSymbols/syntax/SyntaxTree.h"
#include "tests/TolvanSymbols/BuiltGrammars.h"
#include "tests/TolvanSymbols/lang/ScriptProject.h"

namespace tolvan {
namespace {

// A module shaped as generated ones are (module-level calls with long
// arguments, a table, serialized bytes), with classes and functions whose
// bodies must stay, and use() holding questions; the filler functions make
// it large.
std::string pythonFocusSource() {
    std::string text =
        "\"\"\"Tables of the shapes module.\"\"\"\n"   // 1
        "from shapes import base as _base\n"           // 2
        "\n"                                           // 3
        "_registry = _base.Registry()\n"               // 4
        "\n"                                           // 5
        "class Corner:\n"                              // 6
        "    def __init__(self, side):\n"              // 7
        "        self.side = side\n"                   // 8
        "\n"                                           // 9
        "    def area(self):\n"                        // 10
        "        return self.side * 2\n"               // 11
        "\n"                                           // 12
        "def make_corner(side):\n"                     // 13
        "    return Corner(side)\n"                    // 14
        "\n"                                           // 15
        "def make_corners(*sides) -> list[Corner]:\n"  // 16
        "    return [Corner(s) for s in sides]\n"      // 17
        "\n"                                           // 18
        "if _base.FAST == False:\n"                    // 19
        "  OUTLINE = _base.Outline(\n"                 // 20
        "    name='outline',\n"                        // 21
        "    serialized=b'";                           // 22
    for (int i = 0; i < 200; ++i) text += "\\x0a\\x0b(\\x0c[\\x0d";
    text +=
        "',\n"
        "  )\n"
        "  _TRIANGLE = _base.Shape(\n"
        "    name='Triangle',\n"
        "    sides=[\n";
    // One entry per line gives the sides list a long inside that a focus can drop, and side7 a
    // place deep within it to ask from.
    for (int i = 0; i < 60; ++i)
        text += "      _base.Side(name='side" + std::to_string(i) + "', index=" + std::to_string(i) + "),\n";
    text +=
        "    ],\n"
        "  )\n"
        "  _registry.Register(_TRIANGLE)\n"
        "else:\n"
        "  OUTLINE = _registry.Add(b'\\x0a\\x0b\\x0c\\x0d\\x0e\\x0f\\x10\\x11\\x12')\n"
        "TABLE = {\n";
    // Each entry holds a closing brace in quotes, which must not be taken for the end of TABLE.
    for (int i = 0; i < 60; ++i) text += "  'key" + std::to_string(i) + "': (" + std::to_string(i) + ", '}'),\n";
    // These statements test what may be lost: held is bound only inside the list, and the items of
    // ordered get their type through the argument of list(). The brace line mixes three kinds of
    // quotes with a comment, all holding brackets that do not pair up.
    text +=
        "}\n"
        "first = make_corner(3)\n"
        "bound = [(held := Corner(5)), 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12]\n"
        "ordered = list(make_corners(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12))\n"
        "brace = '{(' + \"[\" + \"\"\" ) ] } \"\"\"  # a comment ( [ {\n"
        "\n";
    // The lists here stand inside functions, so they add size without adding anything that may be
    // left out.
    for (int i = 0; i < 150; ++i)
        text += "def filler" + std::to_string(i) + "(y):\n    z = [y, y * 2, y * 3, y * 4, y * 5]\n    return z\n\n";
    text +=
        "def use():\n"
        "    corner = Corner(4)\n"
        "    total = corner.area() + first.area() + len(TABLE) + held.side\n"
        "    for item in ordered:\n"
        "        total += item.area()\n"
        "    return OUTLINE, _TRIANGLE, brace, filler3(total)\n";
    return text;
}

// Takes a snippet with one bar in it and returns the offset of the character behind the bar, at
// the first match from the given start. For "corner.|area() +" the bar is at 7, the text searched
// for is "corner.area() +", and the result points at the a of area. The bar is required, since
// erase() throws when its position is npos.
std::size_t focusOffset(const std::string& text, std::string snippet, std::size_t from = 0) {
    const std::size_t bar = snippet.find('|');
    snippet.erase(bar, 1);
    const std::size_t at = text.find(snippet, from);
    EXPECT_NE(at, std::string::npos) << snippet;
    return at + bar;
}

// Ranges are half open: a range from 10 to 20 covers 10 and 19 but not 20. A range that ends at a
// closing bracket therefore leaves that bracket in the text.
bool covered(const PythonFocus& focus, std::size_t at) {
    return std::any_of(focus.blanked.begin(), focus.blanked.end(),
                       [&](const auto& r) { return at >= r.first && at < r.second; });
}

class PythonFocusTest : public ::testing::Test {
protected:
    testing::RegisteredGrammars grammars{"python"};
};

TEST_F(PythonFocusTest, AnswersAsTheWholeFileDoes) {
    const std::string text = pythonFocusSource();
    // A text below this size gets no focus, so the comparison needs a module at least this long.
    ASSERT_GE(text.size(), PythonFocus::kMinFileBytes);
    const testing::ScriptProject project("python",
                                         {{"shapes/tables.py", text}, {"shapes/base.py", "class Side:\n    pass\n"}});
    // The sites cover uses inside use() as well as places in module-level statements, including
    // one inside the long sides list and one on an assignment's target.
    const char* const sites[] = {
        "corner.|area() +",
        "first.|area()",
        "len(|TABLE)",
        "+ |held.side",
        "held.|side",
        "item.|area()",
        "return |OUTLINE",
        "OUTLINE, |_TRIANGLE",
        "_registry.|Register(",
        "Register(|_TRIANGLE)",
        "_base.|Side(name='side7'",
        "= |make_corner(3)",
        "|filler3(total)",
        "|brace = '",
    };
    for (const char* site : sites) {
        SCOPED_TRACE(site);
        const std::size_t offset = focusOffset(text, site);
        std::vector<std::pair<std::size_t, std::size_t>> blanked;
        const auto focused = PythonFocus::tree(text, offset, project.pack(), nullptr, blanked);
        ASSERT_TRUE(focused);
        // Without this check a tree of the full text would pass too, and the comparison below
        // would show nothing about leaving text out.
        EXPECT_FALSE(blanked.empty());
        // The place asked about must survive, or there would be no node at the offset to resolve.
        for (const auto& [begin, end] : blanked) EXPECT_FALSE(offset >= begin && offset < end);

        const std::string whole = project.definitions("shapes/tables.py", site);
        // Built in the same form as the project's answer, "path:line" entries with a space between
        // them, so the two strings can be compared directly. When resolve() gives nothing, the
        // string stays empty and matches only an empty answer.
        std::string got;
        if (const auto r = project.pack().references->resolve(*focused, offset, "shapes/tables.py", project))
            for (const Definition& d : DefinitionEngine::definitions(*r, project, false))
                got += (got.empty() ? "" : " ") + d.path + ":" + std::to_string(d.line);
        EXPECT_EQ(got, whole);
    }
    // The answers are the declarations', not nothing on both sides: a
    // function's body types its call, the walrus in a list binds a module
    // name, and list() hands on what its argument holds.
    EXPECT_EQ(project.definitions("shapes/tables.py", "first.|area()"), "shapes/tables.py:10");
    const auto lineOf = [&](const std::string& snippet) {
        const auto at = static_cast<std::ptrdiff_t>(text.find(snippet));
        return "shapes/tables.py:" + std::to_string(std::count(text.begin(), text.begin() + at, '\n') + 1);
    };
    EXPECT_EQ(project.definitions("shapes/tables.py", "+ |held.side"), lineOf("bound = ["));
    EXPECT_EQ(project.definitions("shapes/tables.py", "item.|area()"), "shapes/tables.py:10");
    EXPECT_EQ(project.definitions("shapes/tables.py", "return |OUTLINE"), "shapes/tables.py:20");
}

// Which brackets a module-level statement may lose: each line is added to
// the module and the question asked in use(); every text still parses
// focused (the kept brackets are no reason to read the whole file).
TEST_F(PythonFocusTest, LeavesOutOnlyTheModulesOwnValues) {
    // Most insides here are long on purpose, so that a kept bracket is kept for where it stands
    // and not for its length. The last row turns this round: its place would allow a cut, but the
    // inside is just "a=1". Several rows share one statement and ask about different brackets in
    // it, such as the annotation and the value.
    const struct {
        const char* label;
        const char* lines;
        const char* bracket;  // the text ending in the bracket asked about
        bool leftOut;
    } cases[] = {
        {"an assigned call", "value = _base.Build(alpha=1, beta=2, gamma=3, delta=4)\n", "Build(", true},
        {"a call statement", "_registry.Note(alpha=1, beta=2, gamma=3, delta=4)\n", "Note(", true},
        {"in a module-level if", "if FLAG:\n    inside = _base.Build(alpha=1, beta=2, gamma=3, delta=4)\n", "Build(",
         true},
        {"after a one-line head", "if FLAG: inline = _base.Build(alpha=1, beta=2, gamma=3, delta=4)\n", "Build(", true},
        {"after a semicolon", "inline = 1; more = _base.Build(alpha=1, beta=2, gamma=3, delta=4)\n", "Build(", true},
        {"on a continued line", "total = 1 + \\\n    _base.Build(alpha=1, beta=2, gamma=3, delta=4)\n", "Build(", true},
        {"after brackets in strings", "message = '( [ {' + _base.Build(alpha=1, beta=2, gamma=3, delta=4)\n", "Build(",
         true},
        {"an annotated value", "annotated: dict[str, int] = {'alpha': 1, 'beta': 2, 'gamma': 3}\n", "= {", true},
        {"the annotation", "annotated: dict[str, int] = {'alpha': 1, 'beta': 2, 'gamma': 3}\n", "dict[", false},
        {"a target tuple", "(first_t, second_t, third_t) = (Corner(1000000), Corner(2000000))\n", "(", false},
        {"a target tuple's value", "(first_t, second_t, third_t) = (Corner(1000000), Corner(2000000))\n", "= (", true},
        {"a chained target",
         "alias_t = [one_t, two_t, three_t, four_t] = _base.Pair(alpha=1, beta=2, gamma=3, delta=4)\n", "= [", false},
        {"a chained value",
         "alias_t = [one_t, two_t, three_t, four_t] = _base.Pair(alpha=1, beta=2, gamma=3, delta=4)\n", "Pair(", true},
        {"in a def", "def later():\n    inside = _base.Build(alpha=1, beta=2, gamma=3, delta=4)\n", "Build(", false},
        {"in a one-line def", "def one_line(): inside = _base.Build(alpha=1, beta=2, gamma=3, delta=4)\n", "Build(",
         false},
        {"in a class", "class Later:\n    inside = _base.Build(alpha=1, beta=2, gamma=3, delta=4)\n", "Build(", false},
        {"a decorator", "@_base.mark(alpha=1, beta=2, gamma=3, delta=4)\ndef marked():\n    pass\n", "mark(", false},
        {"an import", "from shapes.more import (alpha_name, beta_name, gamma_name, delta_name)\n", "import (", false},
        {"a lambda's default", "handler = lambda item=_base.Build(alpha=1, beta=2, gamma=3, delta=4): item\n", "Build(",
         false},
        {"a loop head", "for step in _base.Steps(alpha=1, beta=2, gamma=3, delta=4):\n    pass\n", "Steps(", false},
        {"a with head", "with _base.Opened(alpha=1, beta=2, gamma=3, delta=4) as opened:\n    pass\n", "Opened(",
         false},
        {"an if head", "if _base.Check(alpha=1, beta=2, gamma=3, delta=4):\n    pass\n", "Check(", false},
        {"an assert", "assert _base.Check(alpha=1, beta=2, gamma=3, delta=4)\n", "Check(", false},
        {"a walrus inside", "bound_too = [(kept_name := Corner(3000000)), 1, 2, 3, 4, 5, 6]\n", "= [", false},
        {"arguments typing reads", "elements = sorted(make_corners(1, 2, 3, 4, 5, 6, 7, 8, 9, 10))\n", "sorted(",
         false},
        {"a subscript", "picked = TABLE['a key that is long enough to count here']\n", "TABLE[", false},
        {"a short inside", "short = _base.Build(a=1)\n", "Build(", false},
    };
    const std::string base = pythonFocusSource();
    // The new lines go in directly before use(), at module level and behind every definition they
    // mention.
    const std::size_t useAt = base.find("def use():");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const std::string text = base.substr(0, useAt) + c.lines + "\n" + base.substr(useAt);
        // The search starts at the insertion point, so an equal text earlier in the module is not
        // picked up. For "Build(" found at p, adding 6 and taking 1 away gives p + 5, the bracket
        // itself.
        const std::size_t bracketAt = text.find(c.bracket, useAt) + std::string(c.bracket).size() - 1;
        ASSERT_LT(bracketAt, text.size());
        // The offset is looked up again for each row, because the inserted lines push use()
        // further down.
        const std::size_t offset = focusOffset(text, "corner.|area() +");
        const auto focus = PythonFocus::of(text, offset);
        ASSERT_TRUE(focus);
        // The bracket itself is never part of what is left out, so the question is put to the
        // first character behind it.
        EXPECT_EQ(covered(*focus, bracketAt + 1), c.leftOut);
        // Nothing of use() and the classes goes.
        EXPECT_FALSE(covered(*focus, offset));
        EXPECT_FALSE(covered(*focus, text.find("return self.side")));
        // The focus was so far judged from the text alone. This step also parses the shortened
        // text and expects a tree, which shows that the tree agrees with the ranges chosen.
        const testing::ScriptProject project("python", {{"shapes/tables.py", text}});
        std::vector<std::pair<std::size_t, std::size_t>> blanked;
        EXPECT_TRUE(PythonFocus::tree(text, offset, project.pack(), nullptr, blanked));
    }
    // A question inside a value keeps that value whole and loses the others.
    const std::string text = base;
    // The question now stands inside _TRIANGLE's value, so that value has to stay, while the
    // arguments of Outline and the entries of TABLE may go as before.
    const auto inTriangle = PythonFocus::of(text, focusOffset(text, "_base.|Side(name='side7'"));
    ASSERT_TRUE(inTriangle);
    EXPECT_FALSE(covered(*inTriangle, text.find("name='side7'")));
    EXPECT_TRUE(covered(*inTriangle, text.find("name='outline'")));
    EXPECT_TRUE(covered(*inTriangle, text.find("'key7'")));
}

// A module of one long table: a question in an entry keeps that entry and,
// around it, each bracket's element holding it; a bracket whose commas are
// a comprehension's or a lambda's keeps its elements.
TEST_F(PythonFocusTest, AQuestionInALongTableReadsOneEntryOfIt) {
    std::string text =
        "class Glyph:\n"
        "    def __init__(self, mark, width=1):\n"
        "        self.mark = mark\n"
        "\n"
        "SHAPE = 'round'\n"
        "GLYPHS = {\n";
    // The entries are split into two runs of 300 with 'middle' between them, so a question there
    // has long stretches to lose on both sides.
    for (int i = 0; i < 300; ++i)
        text += "    'mark" + std::to_string(i) + "': Glyph('m" + std::to_string(i) + "', width=" + std::to_string(i) +
                "),\n";
    // This entry nests a call in a list in the dict, which gives three levels of brackets around
    // one question, each with neighbours to drop.
    text += "    'middle': [Glyph(SHAPE, width=2), Glyph('plain', width=3), Glyph('last', width=4)],\n";
    for (int i = 300; i < 600; ++i)
        text += "    'mark" + std::to_string(i) + "': Glyph('m" + std::to_string(i) + "'),\n";
    // In CHOSEN the comma between the lambda's parameters stands directly at the dict's level,
    // where it looks like one between entries. Cutting there would split the lambda, so the dict
    // keeps all its entries.
    text +=
        "}\n"
        "WIDE = [Glyph(item, width=len(item)) for item in ('alpha', 'beta', 'gamma', 'delta', 'epsilon')]\n"
        "CHOSEN = {'first': lambda mark, width: Glyph(mark, width), 'second': Glyph('plain', width=SHAPE)}\n";
    ASSERT_GE(text.size(), PythonFocus::kMinFileBytes);
    const testing::ScriptProject project("python", {{"glyphs/table.py", text}});
    // In the first row the question is inside the first Glyph of the list: the key 'middle' stays
    // because it belongs to the same dict entry, and the second Glyph goes because it is another
    // element. The third row drops 'mark8', the direct neighbour of the entry asked about, so the
    // cut must start right at the next entry.
    const struct {
        const char* site;
        const char* keptWhole;  // a text the focus keeps
        const char* leftOut;    // one it leaves out, or none
    } cases[] = {
        {"Glyph(|SHAPE, width=2)", "'middle'", "Glyph('plain', width=3)"},
        {"|Glyph(SHAPE, width=2)", "'middle'", "'mark599'"},
        {"'m7', |width=7", "'mark7'", "'mark8'"},
        {"Glyph(|item, width", "'alpha', 'beta'", "'mark7'"},
        {"width=len(|item))", "Glyph(item, width=len(item))", "'mark7'"},
        {"lambda mark, width: |Glyph(mark", "'second'", "'mark7'"},
        {"width=|SHAPE)}", "lambda mark, width", "'mark7'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.site);
        const std::size_t offset = focusOffset(text, c.site);
        const auto focus = PythonFocus::of(text, offset);
        ASSERT_TRUE(focus);
        EXPECT_FALSE(covered(*focus, offset));
        // The first character of each text stands for the whole of it here.
        EXPECT_FALSE(covered(*focus, text.find(c.keptWhole)));
        EXPECT_TRUE(covered(*focus, text.find(c.leftOut)));
        std::vector<std::pair<std::size_t, std::size_t>> blanked;
        // Where the cuts fall is settled above; from here on the shortened tree has to lead to the
        // same definitions as the project gives for the site.
        const auto focused = PythonFocus::tree(text, offset, project.pack(), nullptr, blanked);
        ASSERT_TRUE(focused);
        std::string got;
        if (const auto r = project.pack().references->resolve(*focused, offset, "glyphs/table.py", project))
            for (const Definition& d : DefinitionEngine::definitions(*r, project, false))
                got += (got.empty() ? "" : " ") + d.path + ":" + std::to_string(d.line);
        EXPECT_EQ(got, project.definitions("glyphs/table.py", c.site));
    }
    // The answers are the declarations'.
    EXPECT_EQ(project.definitions("glyphs/table.py", "Glyph(|SHAPE, width=2)"), "glyphs/table.py:5");
    EXPECT_EQ(project.definitions("glyphs/table.py", "|Glyph(SHAPE, width=2)"), "glyphs/table.py:1");
    // The comprehension's variable is declared on the line of WIDE itself, since the statement
    // fits on one line. With 600 generated entries above it, that line is counted and not written
    // out.
    const std::string wide =
        "glyphs/table.py:" +
        std::to_string(
            std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(text.find("WIDE = [")), '\n') + 1);
    EXPECT_EQ(project.definitions("glyphs/table.py", "width=len(|item))"), wide);
}

TEST_F(PythonFocusTest, TextsThatDoNotReadAsBalancedCodeAreParsedWhole) {
    // The broken statements below are appended behind this text, so an offset found in it points
    // at the same place in those longer texts.
    const std::string text = pythonFocusSource();
    const std::size_t offset = focusOffset(text, "corner.|area() +");
    const struct {
        const char* label;
        // Held as a std::string because the rows build their texts by concatenation, and a plain
        // pointer into such a temporary would not outlive the row.
        std::string text;
    } cases[] = {
        {"small file", "VALUE = make(alpha=1, beta=2, gamma=3, delta=4, epsilon=5)\n"},
        {"unclosed string", text + "broken = 'no end\n"},
        {"unclosed triple string", text + "broken = '''no end\n"},
        {"unclosed bracket", text + "broken = make(\n"},
        {"stray closing bracket", text + "broken = 1)\n"},
        {"mismatched bracket", text + "broken = make(]\n"},
        {"stray backslash", text + "broken = 1 \\ 2\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // The faults stand behind the question and far from it, yet no focus is given: one
        // unpaired quote or bracket anywhere puts the reading of the entire text in doubt. The
        // backslash row differs from a continued line in that a space, not a newline, comes next.
        EXPECT_FALSE(PythonFocus::of(c.text, offset));
    }
}

// The guard against misread text: a range the tree does not show as the
// inside of a module-level value, or a tree with an error anywhere, sends
// the question to the whole text.
TEST_F(PythonFocusTest, ACutTheTreeDoesNotBearOutDoesNotHold) {
    const std::string text = pythonFocusSource();
    const testing::ScriptProject project("python", {{"shapes/tables.py", text}});
    // The text searched for is 14 characters long, so adding 13 lands on its opening bracket.
    const std::size_t outline = text.find("_base.Outline(") + 13;
    // Three characters, a newline and two spaces, come before the closing bracket in the match.
    const std::size_t outlineClose = text.find("\n  )\n", outline) + 3;
    // The offset of the comma behind the first argument, from which a cut inside this call may
    // start.
    const std::size_t outlineComma = text.find("name='outline',") + 14;
    // The search text for the function ends in its bracket, so filler20 and its like cannot match
    // in place of filler2.
    const std::size_t filler = text.find("z = [y,", text.find("def filler2(")) + 4;
    const std::size_t fillerClose = text.find(']', filler);
    const std::size_t call = text.find("Corner(4)") + 6;
    using Ranges = std::vector<std::pair<std::size_t, std::size_t>>;
    // Ranges are given as from and to, brackets as the offsets of the opening and the closing one.
    // The first row stops before the closing bracket, the second starts in the indentation with no
    // comma before it, and the third names a newline as the opening bracket. The next two are
    // proper insides but stand in functions. The last uses ranges that would hold, so the broken
    // def alone has to turn them down.
    const struct {
        const char* label;
        std::string text;
        Ranges blanked;
        Ranges brackets;
    } cases[] = {
        {"part of an inside", text, {{outline + 1, text.find("serialized=", outline)}}, {{outline, outlineClose}}},
        {"past no comma", text, {{outline + 3, outlineClose}}, {{outline, outlineClose}}},
        {"brackets that are none", text, {{outline + 1, outlineClose}}, {{outline + 1, outlineClose}}},
        {"an inside in a def", text, {{filler + 1, fillerClose}}, {{filler, fillerClose}}},
        {"a call's arguments in a def", text, {{call + 1, call + 2}}, {{call, call + 2}}},
        {"an error elsewhere", text + "def broken(:\n", {{outline + 1, outlineClose}}, {{outline, outlineClose}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // Filled by hand and not through of(), which lets the test give holds() ranges that do not
        // fit the text.
        PythonFocus focus;
        focus.blanked = c.blanked;
        focus.brackets = c.brackets;
        const auto tree = SyntaxTree::parse(c.text, project.pack(), focus.blanked);
        // A tree is expected even for the text with the broken def; it is holds() that has to turn
        // it down.
        ASSERT_TRUE(tree);
        EXPECT_FALSE(focus.holds(*tree));
    }
    // The same guard lets the module's own value through, whole or past a comma.
    for (const Ranges& blanked : {Ranges{{outline + 1, outlineClose}}, Ranges{{outlineComma + 1, outlineClose}}}) {
        // Confirms the offset arithmetic above, since the second range is valid only if it starts
        // right behind a comma.
        ASSERT_EQ(text[outlineComma], ',');
        PythonFocus focus;
        focus.blanked = blanked;
        // The brackets stay the same for both ranges: they name the pair the cut lies in, not
        // where the cut begins.
        focus.brackets = {{outline, outlineClose}};
        const auto tree = SyntaxTree::parse(text, project.pack(), focus.blanked);
        ASSERT_TRUE(tree);
        EXPECT_TRUE(focus.holds(*tree));
    }
}

}  // namespace
}  // namespace tolvan
