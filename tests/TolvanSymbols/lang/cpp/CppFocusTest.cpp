// A large C++ file read for one question leaves out the function bodies,
// the class bodies and the `= { ... }` tables away from it, and answers as
// the whole file's tree does; braces in strings, characters, raw strings,
// comments and preprocessor lines do not count, the namespaces' and
// linkage blocks' braces are kept, branches of a conditional that each
// open a brace read as one, and a text whose brackets or conditionals do
// not read as balanced is parsed whole.

#include "TolvanSymbols/lang/cpp/CppFocus.h"

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "TolvanSymbols/resolve/DefinitionEngine.h"
#include "TolvanSymbols/syntax/SyntaxTree.h"
#include "tests/TolvanSymbols/BuiltGrammars.h"
#include "tests/TolvanSymbols/lang/ScriptProject.h"

namespace tolvan {
namespace {

// The filler classes and functions make the file large; Message holds the
// questions, the braces that must not count and a body whose branches each
// open a brace, as generated code writes them.
std::string cppFocusSource() {
    std::string text =
        "#pragma once\n"                   // 1
        "#include <string>\n"              // 2
        "#define OPEN_BRACE {\n"           // 3
        "REGISTER_THINGS\n"                // 4
        "namespace lib {\n"                // 5
        "constexpr int kLimit = 1'000;\n"  // 6
        "extern \"C\" {\n"                 // 7
        "int c_count(int n);\n"            // 8
        "}\n"                              // 9
        "struct Point {\n"                 // 10
        "    int x = 0;\n"                 // 11
        "    int y = 0;\n"                 // 12
        "};\n"                             // 13
        "const int kTable[] = {\n";        // 14
    for (int i = 0; i < 40; ++i) text += "    1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16,\n";
    text +=
        "};\n"
        "class Message final {\n"
        "public:\n"
        "    int count() const { return count_ + kLimit + kTable[0]; }\n"
        "    void Swap(Message* other) {\n"
        "        if (other == this) return;\n"
        "#ifdef FORCE_COPY\n"
        "        if (other != nullptr && other->count_ > 0) {\n"
        "#else\n"
        "        if (other != nullptr) {\n"
        "#endif\n"
        "            count_ = other->count_ + kLimit;\n"
        "        }\n"
        "    }\n"
        "    Point where(int shift) const;\n"
        "    std::string label_;\n"
        "private:\n"
        "    int count_ = 0;\n"
        "    Point at_;\n"
        "};\n";
    for (int i = 0; i < 60; ++i) {
        const std::string n = std::to_string(i);
        text += "class Filler" + n +
                " : public ::lib::Point {\npublic:\n    int get() const { return value_ * 2 + kLimit; }\n" +
                "    void set(int v) { value_ = v + 1; }\nprivate:\n    int value_ = 0;\n};\n";
        text += "inline int filler" + n + "(int y) {\n    const int z = y * 2;\n    return z + kLimit;\n}\n";
    }
    text +=
        "template <class T>\n"
        "T twice(T value) {\n"
        "    return value + value + static_cast<T>(kLimit);\n"
        "}\n"
        "inline Point Message::where(int shift) const {\n"
        "    const std::string brace = \"{\" + std::string(R\"x(}{)x\") + '{';\n"
        "    // a comment {\n"
        "    /* and { another */\n"
        "    Point moved = at_;\n"
        "    moved.x = moved.x + shift + count_ + c_count(label_.size());\n"
        "    return moved;\n"
        "}\n"
        "inline int chosen(int a)\n"
        "#ifdef NO_THROW\n"
        "    noexcept\n"
        "#endif\n"
        "{\n"
        "    return a + kLimit + kLimit + kLimit + kLimit;\n"
        "}\n"
        "int use(Message& m) {\n"
        "    const int local = m.count() + filler3(kLimit) + twice(2);\n"
        "    Point p = m.where(local);\n"
        "    return local + p.y;\n"
        "}\n"
        "}  // namespace lib\n";
    return text;
}

// Tables, a long function, a string table and a class whose constructor
// has initializers, as generated sources and data headers write them.
std::string cppFocusTablesSource() {
    std::string text =
        "#include \"lib/tags.h\"\n"
        "#define MAKE_TAG(a, b) (((a) << 8) | (b))\n"
        "namespace lib {\n"
        "struct TagPair {\n"
        "    int from;\n"
        "    int to;\n"
        "};\n"
        "constexpr int kShift = 3;\n"
        "enum Code { CODE_NONE, CODE_LOW, CODE_HIGH };\n"
        "inline int shifted(int v) { return v << kShift; }\n"
        "static const TagPair kPairs[] = {\n";
    for (int i = 0; i < 120; ++i) {
        const std::string n = std::to_string(i);
        text += "  {MAKE_TAG('a', " + n + "), MAKE_TAG('b', " + n + ")},\t/* pair " + n + " */\n";
        if (i == 60) text += "  {MAKE_TAG('q', kShift), shifted(CODE_HIGH)},\n";
        if (i == 90) text += "  {(int)CODE_LOW, sizeof(TagPair)},\n";
    }
    text += "};\nstatic const Code kCodes[] = {\n";
    for (int i = 0; i < 100; ++i) text += "  CODE_LOW, CODE_HIGH, ::lib::CODE_NONE, -1, ~0u, \"x\" \"y\",\n";
    text += "  CODE_HIGH | CODE_LOW,\n};\nstatic const int kGuarded[] = {\n";
    for (int i = 0; i < 30; ++i) text += "  CODE_LOW, CODE_HIGH, CODE_NONE, CODE_LOW, CODE_HIGH,\n";
    text +=
        "#ifdef WITH_EXTRA\n"
        "  CODE_HIGH,\n"
        "#endif\n"
        "  CODE_NONE,\n"
        "};\n"
        "const char kBlob[] =\n";
    for (int i = 0; i < 40; ++i) text += "  \"\\n\\tblob_part_" + std::to_string(i) + "\\022\\005tag\"\n";
    text +=
        "  \"\\nlast_part\";\n"
        "int route(int code, int limit) {\n"
        "    int total = 0;\n"
        "    if (code == CODE_LOW) {\n"
        "        const int low = shifted(limit) + kShift;\n"
        "        total += low * 2 + kShift;\n"
        "    } else {\n"
        "        const int high = shifted(limit) - kShift;\n"
        "        total += high * 3 - kShift;\n"
        "    }\n"
        "    enum { kFirstStep = 1, kLastStep = 9, kStepCount = kLastStep - kFirstStep };\n"
        "    for (int step = 0; step < limit; ++step) {\n"
        "#ifdef WITH_TRACE\n"
        "        trace(step);\n"
        "#endif\n"
        "        total += step + kStepCount + kShift;\n"
        "    }\n"
        "    switch (code) {\n"
        "    case CODE_HIGH: {\n"
        "        const int bonus = shifted(total) + kFirstStep;\n"
        "        return bonus + total;\n"
        "    }\n"
        "    default:\n"
        "        break;\n"
        "    }\n"
        "    const int settled = total + kStepCount;\n"
        "    return settled;\n"
        "}\n"
        "class Gauge {\n"
        "public:\n"
        "    explicit Gauge(int size);\n"
        "    int size() const;\n"
        "private:\n"
        "    int size_;\n"
        "    TagPair span_;\n"
        "};\n"
        "Gauge::Gauge(int size)\n"
        "    : size_{size},\n"
        "      span_{size, size + kShift} {\n"
        "    size_ = size_ + kShift + kShift + kShift;\n"
        "}\n"
        "int Gauge::size() const { return size_; }\n"
        "int measure(const Gauge& g) { return g.size() + route(CODE_LOW, kShift); }\n"
        "}  // namespace lib\n";
    return text;
}

std::size_t cppFocusOffset(const std::string& text, std::string snippet) {
    const std::size_t bar = snippet.find('|');
    snippet.erase(bar, 1);
    const std::size_t at = text.find(snippet);
    EXPECT_NE(at, std::string::npos) << snippet;
    return at + bar;
}

// "lib/message.h:N", N the line `snippet` starts on.
std::string cppFocusPlace(const std::string& text, const std::string& snippet) {
    const std::size_t at = text.find(snippet);
    EXPECT_NE(at, std::string::npos) << snippet;
    return "lib/message.h:" + std::to_string(std::count(text.begin(), text.begin() + static_cast<long>(at), '\n') + 1);
}

class CppFocusTest : public ::testing::Test {
protected:
    testing::RegisteredGrammars grammars{"cpp"};
};

// Each question's focused tree answers as the whole file's does.
void expectFocusedAnswersAsWhole(const testing::ScriptProject& project, const std::string& path,
                                 const std::string& text, const std::vector<std::string>& sites) {
    for (const std::string& site : sites) {
        SCOPED_TRACE(site);
        const std::size_t offset = cppFocusOffset(text, site);
        std::vector<std::pair<std::size_t, std::size_t>> blanked;
        const auto focused = CppFocus::tree(text, offset, project.pack(), nullptr, blanked);
        ASSERT_TRUE(focused);
        EXPECT_FALSE(blanked.empty());
        for (const auto& [begin, end] : blanked) EXPECT_FALSE(offset >= begin && offset < end);
        const std::string whole = project.definitions(path, site);
        std::string got;
        if (const auto r = project.pack().references->resolve(*focused, offset, path, project))
            for (const Definition& d : DefinitionEngine::definitions(*r, project, false))
                got += (got.empty() ? "" : " ") + d.path + ":" + std::to_string(d.line);
        EXPECT_EQ(got, whole);
    }
}

bool cppFocusCovers(const std::vector<std::pair<std::size_t, std::size_t>>& ranges, std::size_t at) {
    return std::any_of(ranges.begin(), ranges.end(), [&](const auto& r) { return at >= r.first && at < r.second; });
}

std::vector<std::pair<std::size_t, std::size_t>> cppFocusRuns(const CppFocus& focus) {
    std::vector<std::pair<std::size_t, std::size_t>> ranges;
    for (const CppFocusInsides::Run& run : focus.runs) ranges.push_back(run.range);
    return ranges;
}

TEST_F(CppFocusTest, AnswersAsTheWholeFileDoes) {
    const std::string text = cppFocusSource();
    ASSERT_GE(text.size(), CppFocus::kMinFileBytes);
    const testing::ScriptProject project("cpp", {{"lib/message.h", text}});
    const char* const sites[] = {
        "return |local + p.y",
        "Point p = m.|where",
        "m.count() + |filler3(",
        "+ |twice(2)",
        "int use(|Message& m)",
        "moved.x + shift + |count_",
        "Point moved = |at_",
        "moved.|x = moved",
        "|c_count(label_",
        "Message::where(int |shift) const {\n",
        "Message::|where(int",
        "count_ = other->count_ + |kLimit",
        "return value + value + static_cast<|T>",
        "return count_ + kLimit + |kTable[0]",
    };
    for (const char* site : sites) {
        SCOPED_TRACE(site);
        const std::size_t offset = cppFocusOffset(text, site);
        std::vector<std::pair<std::size_t, std::size_t>> blanked;
        const auto focused = CppFocus::tree(text, offset, project.pack(), nullptr, blanked);
        ASSERT_TRUE(focused);
        EXPECT_FALSE(blanked.empty());
        for (const auto& [begin, end] : blanked) EXPECT_FALSE(offset >= begin && offset < end);

        const std::string whole = project.definitions("lib/message.h", site);
        std::string got;
        if (const auto r = project.pack().references->resolve(*focused, offset, "lib/message.h", project))
            for (const Definition& d : DefinitionEngine::definitions(*r, project, false))
                got += (got.empty() ? "" : " ") + d.path + ":" + std::to_string(d.line);
        EXPECT_EQ(got, whole);
    }
    // The answers are the declarations', not nothing on both sides.
    EXPECT_EQ(project.definitions("lib/message.h", "return |local + p.y"), cppFocusPlace(text, "    const int local"));
    EXPECT_EQ(project.definitions("lib/message.h", "Point p = m.|where"),
              cppFocusPlace(text, "inline Point Message::"));
    EXPECT_EQ(project.definitions("lib/message.h", "moved.|x = moved"), cppFocusPlace(text, "    int x = 0"));
    EXPECT_EQ(project.definitions("lib/message.h", "static_cast<|T>"), cppFocusPlace(text, "template <class T>"));
}

TEST_F(CppFocusTest, LeavesOutTheBodiesAwayFromTheOffset) {
    const std::string text = cppFocusSource();
    const std::size_t namespaceOpen = text.find("namespace lib {") + 14;
    const std::size_t externOpen = text.find("extern \"C\" {") + 11;
    const std::size_t tableOpen = text.find("kTable[] = {") + 11;
    const std::size_t messageOpen = text.find("class Message final {") + 20;
    const std::size_t swapOpen = text.find("void Swap(Message* other) {") + 26;
    const std::size_t whereOpen = text.find("Message::where(int shift) const {") + 32;
    const std::size_t fillerOpen = text.find("class Filler7 : public ::lib::Point {") + 36;
    const std::size_t useOpen = text.find("int use(Message& m) {") + 20;
    for (const std::size_t open :
         {namespaceOpen, externOpen, tableOpen, messageOpen, swapOpen, whereOpen, fillerOpen, useOpen})
        ASSERT_EQ(text[open], '{') << open;

    const auto covered = [](const CppFocus& focus, std::size_t at) {
        return std::any_of(focus.blanked.begin(), focus.blanked.end(),
                           [&](const auto& r) { return at >= r.first && at < r.second; });
    };
    // In use(): its body stays, the classes, the table and the other bodies go.
    const auto inUse = CppFocus::of(text, cppFocusOffset(text, "return |local + p.y"));
    ASSERT_TRUE(inUse);
    EXPECT_FALSE(covered(*inUse, useOpen + 1));
    EXPECT_FALSE(covered(*inUse, namespaceOpen + 1));
    EXPECT_FALSE(covered(*inUse, externOpen + 1));
    EXPECT_TRUE(covered(*inUse, tableOpen + 1));
    EXPECT_TRUE(covered(*inUse, messageOpen + 1));
    EXPECT_TRUE(covered(*inUse, fillerOpen + 1));
    EXPECT_TRUE(covered(*inUse, whereOpen + 1));
    EXPECT_GE(inUse->blanked.size(), 120u);
    // The definitions away from it go heads and all, but for one whose head
    // a conditional chooses.
    const std::size_t filler3 = text.find("inline int filler3(");
    EXPECT_NE(std::find(inUse->definitions.begin(), inUse->definitions.end(),
                        std::make_pair(filler3, text.find("\n}\n", filler3) + 2)),
              inUse->definitions.end());
    EXPECT_TRUE(covered(*inUse, text.find("inline Point Message::where")));
    const std::size_t chosen = text.find("inline int chosen(");
    EXPECT_FALSE(covered(*inUse, chosen));
    EXPECT_TRUE(covered(*inUse, text.find("return a + kLimit", chosen)));
    // In Swap(): its class stays, with its other bodies left out, and so
    // does Swap's body, branches and all.
    const auto inSwap = CppFocus::of(text, cppFocusOffset(text, "count_ = other->count_ + |kLimit"));
    ASSERT_TRUE(inSwap);
    EXPECT_FALSE(covered(*inSwap, messageOpen + 1));
    EXPECT_FALSE(covered(*inSwap, swapOpen + 1));
    EXPECT_TRUE(covered(*inSwap, useOpen + 1));
    // A class after it goes whole, as it does before it.
    EXPECT_TRUE(covered(*inSwap, fillerOpen + 1));
    EXPECT_TRUE(covered(*inUse, fillerOpen + 1));
    EXPECT_NE(std::find(inSwap->definitions.begin(), inSwap->definitions.end(),
                        std::make_pair(text.find("int count() const {"), text.find("kTable[0]; }") + 12)),
              inSwap->definitions.end());
}

TEST_F(CppFocusTest, TextsThatDoNotReadAsBalancedCodeAreParsedWhole) {
    const std::string text = cppFocusSource();
    const std::size_t offset = cppFocusOffset(text, "return |local + p.y");
    const struct {
        const char* label;
        std::string text;
    } cases[] = {
        {"small file", "int f() {\n    return 1;\n}\n"},
        {"unclosed string", text + "const char* broken = \"no end\n"},
        {"unclosed character", text + "char c = '{;\n"},
        {"unclosed raw string", text + "auto raw = R\"x(no end\n"},
        {"unclosed comment", text + "/* no end\n"},
        {"stray closing brace", text + "}\n"},
        {"unclosed brace", text + "void open() {\n"},
        {"mismatched bracket", text + "int x = f(];\n"},
        {"a head in each branch", text + "#ifdef WIDE\nvoid g(int a) {\n#else\nvoid g() {\n#endif\n}\n"},
        {"a namespace in each branch", text + "#if A\nnamespace a {\n#else\nnamespace b {\n#endif\n}\n"},
        {"branches that leave the brackets apart",
         text + "void h(int a) {\n#if A\n    if (a) {\n#else\n#endif\n    }\n}\n"},
        {"unclosed conditional", text + "#ifdef A\nint a;\n"},
        {"stray endif", text + "#endif\n"},
        {"stray else", text + "#else\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_FALSE(CppFocus::of(c.text, offset));
    }
    // Braces on a continued macro line and in the branches of one
    // conditional that each open the same bracket read as balanced.
    const std::string macros = text + "#define TWO_LINES(x) \\\n    if (x) {\n";
    EXPECT_TRUE(CppFocus::of(macros, offset));
}

// The guard against misread braces: a range that is not the inside of a
// body in the tree parsed without it sends the question to the whole text.
TEST_F(CppFocusTest, ARangeThatIsNoBodyDoesNotHold) {
    const std::string text = cppFocusSource();
    const testing::ScriptProject project("cpp", {{"lib/message.h", text}});
    const std::size_t open = text.find("inline int filler5(int y) {") + 26;
    CppFocus focus;
    focus.at = cppFocusOffset(text, "return |local + p.y");
    // From inside the body to past its end: no body is this range's inside.
    focus.blanked = {{open + 3, text.find("\n}\n", open) + 1}};
    const auto tree = SyntaxTree::parse(text, project.pack(), focus.blanked);
    ASSERT_TRUE(tree);
    EXPECT_FALSE(focus.holds(*tree));
}

}  // namespace
}  // namespace tolvan

namespace tolvan {
namespace {

TEST_F(CppFocusTest, QuestionsInTablesBodiesAndStringsAnswerAsTheWholeFileDoes) {
    const std::string text = cppFocusTablesSource();
    ASSERT_GE(text.size(), CppFocus::kMinFileBytes);
    const testing::ScriptProject project("cpp", {{"lib/tags.cc", text}});
    const auto cppFocusPlace = [&](const std::string& t, const std::string& snippet) {
        const std::size_t at = t.find(snippet);
        EXPECT_NE(at, std::string::npos) << snippet;
        return "lib/tags.cc:" + std::to_string(std::count(t.begin(), t.begin() + static_cast<long>(at), '\n') + 1);
    };
    expectFocusedAnswersAsWhole(
        project, "lib/tags.cc", text,
        {"{MAKE_TAG('q', |kShift)", "shifted(|CODE_HIGH)}", "{(int)|CODE_LOW, sizeof", "::lib::|CODE_NONE, -1",
         "  |CODE_HIGH | CODE_LOW,\n}", "  CODE_HIGH,\n#endif\n  |CODE_NONE", "total += low * 2 + |kShift",
         "total += step + |kStepCount", "return bonus + |total", "return |settled", "const int low = |shifted(",
         "span_{size, size + |kShift}", "size_ = |size_ + kShift", "return g.|size() + route", "\\tblob_part_|7"});
    // The answers are the declarations', not nothing on both sides.
    EXPECT_EQ(project.definitions("lib/tags.cc", "return |settled"), cppFocusPlace(text, "    const int settled"));
    EXPECT_EQ(project.definitions("lib/tags.cc", "return bonus + |total"), cppFocusPlace(text, "    int total = 0"));
    EXPECT_NE(project.definitions("lib/tags.cc", "{MAKE_TAG('q', |kShift)"), "");
}

TEST_F(CppFocusTest, LeavesOutTheRunsOfATableAwayFromTheQuestion) {
    const std::string text = cppFocusTablesSource();
    const std::size_t offset = cppFocusOffset(text, "{MAKE_TAG('q', |kShift)");
    const auto focus = CppFocus::of(text, offset);
    ASSERT_TRUE(focus);
    // The entries before and after the question's go, each side as runs;
    // an entry that is no plain data stays, and the question's own.
    const std::size_t row = text.find("  {MAKE_TAG('q'");
    EXPECT_FALSE(cppFocusCovers(focus->blanked, row + 2));
    EXPECT_TRUE(cppFocusCovers(cppFocusRuns(*focus), text.find("{MAKE_TAG('a', 3)")));
    EXPECT_TRUE(cppFocusCovers(cppFocusRuns(*focus), text.find("{MAKE_TAG('a', 100)")));
    EXPECT_FALSE(cppFocusCovers(focus->blanked, text.find("{(int)CODE_LOW")));
    EXPECT_EQ(focus->runs.size(), 3u);
    // The list's first entry starts a run; the last one ends at the "}".
    EXPECT_EQ(focus->runs.front().range.first, text.find("{MAKE_TAG('a', 0)"));
    EXPECT_EQ(text[focus->runs.back().range.second], '}');
    // Elsewhere the whole table goes.
    const auto away = CppFocus::of(text, cppFocusOffset(text, "return |settled"));
    ASSERT_TRUE(away);
    EXPECT_TRUE(away->runs.empty());
    EXPECT_TRUE(cppFocusCovers(away->blanked, row + 2));

    // A table with a preprocessor line keeps its entries.
    const auto guarded = CppFocus::of(text, cppFocusOffset(text, "  CODE_HIGH,\n#endif\n  |CODE_NONE"));
    ASSERT_TRUE(guarded);
    EXPECT_TRUE(guarded->runs.empty());
    EXPECT_FALSE(cppFocusCovers(guarded->blanked, text.find("kGuarded[] = {") + 20));
}

TEST_F(CppFocusTest, LeavesOutTheBlocksOfTheBodyAwayFromTheQuestion) {
    const std::string text = cppFocusTablesSource();
    const auto focus = CppFocus::of(text, cppFocusOffset(text, "return |settled"));
    ASSERT_TRUE(focus);
    EXPECT_TRUE(cppFocusCovers(focus->blanked, text.find("const int low")));
    EXPECT_TRUE(cppFocusCovers(focus->blanked, text.find("const int high")));
    EXPECT_TRUE(cppFocusCovers(focus->blanked, text.find("const int bonus")));
    // An enum's names are seen after it, a block with a preprocessor line
    // is read as the whole file reads it, and the body's own lines stay.
    EXPECT_FALSE(cppFocusCovers(focus->blanked, text.find("kFirstStep = 1")));
    EXPECT_FALSE(cppFocusCovers(focus->blanked, text.find("total += step")));
    EXPECT_FALSE(cppFocusCovers(focus->blanked, text.find("int total = 0")));
    // In a block, that block stays and its neighbours go.
    const auto inBlock = CppFocus::of(text, cppFocusOffset(text, "return bonus + |total"));
    ASSERT_TRUE(inBlock);
    EXPECT_FALSE(cppFocusCovers(inBlock->blanked, text.find("const int bonus")));
    EXPECT_TRUE(cppFocusCovers(inBlock->blanked, text.find("const int low")));
}

TEST_F(CppFocusTest, LeavesOutStringTablesAndConstructorsWhole) {
    const std::string text = cppFocusTablesSource();
    const auto focus = CppFocus::of(text, cppFocusOffset(text, "return |settled"));
    ASSERT_TRUE(focus);
    // The strings from inside the first to inside the last.
    const std::size_t blob = text.find("\"\\n\\tblob_part_0");
    EXPECT_NE(std::find(focus->blanked.begin(), focus->blanked.end(),
                        std::make_pair(blob + 1, text.find("\\nlast_part\"") + 11)),
              focus->blanked.end());
    // A constructor with initializers, and a definition of a short body,
    // go whole; one after another, blanks only between, as one range.
    const std::size_t constructor = text.find("Gauge::Gauge(int size)");
    const std::size_t getter = text.find("int Gauge::size() const");
    const auto joined = std::find_if(focus->definitions.begin(), focus->definitions.end(),
                                     [&](const auto& r) { return r.first == constructor; });
    ASSERT_NE(joined, focus->definitions.end());
    EXPECT_GT(joined->second, text.find("}\n", getter));
    EXPECT_TRUE(cppFocusCovers(focus->blanked, getter));
    // In a string, the strings on each side of it go, read as one each.
    const std::size_t at = cppFocusOffset(text, "\\tblob_part_|7");
    const auto inBlob = CppFocus::of(text, at);
    ASSERT_TRUE(inBlob);
    const std::size_t own = text.rfind('"', at);
    EXPECT_FALSE(cppFocusCovers(inBlob->blanked, at));
    EXPECT_TRUE(cppFocusCovers(inBlob->blanked, blob + 3));
    EXPECT_TRUE(cppFocusCovers(inBlob->blanked, text.find("blob_part_20")));
    EXPECT_FALSE(cppFocusCovers(inBlob->blanked, own));
}

// The guard against a misread table: a run that does not stand between two
// entries of one list in the tree parsed without it sends the question to
// the whole text.
TEST_F(CppFocusTest, ARunThatIsNoEntriesDoesNotHold) {
    const std::string text = cppFocusTablesSource();
    const testing::ScriptProject project("cpp", {{"lib/tags.cc", text}});
    const std::size_t row = text.find("  {MAKE_TAG('a', 5)") + 2;
    const std::size_t nextRow = text.find("  {MAKE_TAG('a', 9)") + 2;
    const std::size_t body = text.find("    const int settled");
    const struct {
        const char* label;
        std::pair<std::size_t, std::size_t> run;
    } cases[] = {
        {"from inside an entry", {row + 1, nextRow}},
        {"to inside an entry", {row, nextRow + 1}},
        {"past a comma only", {row, text.find(',', text.find("}", row)) + 1}},
        {"statements of a body", {body, text.find("    return settled")}},
    };
    const std::size_t open = text.find("kPairs[] = {") + 11;
    const std::size_t close = text.find("\n};\n", open) + 1;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        CppFocus focus;
        focus.at = cppFocusOffset(text, "return |settled");
        focus.blanked = {c.run};
        focus.runs = {{c.run, open, close}};
        const auto tree = SyntaxTree::parse(text, project.pack(), focus.blanked);
        ASSERT_TRUE(tree);
        EXPECT_FALSE(focus.holds(*tree));
    }
    // The run the scan makes holds.
    CppFocus focus;
    focus.at = cppFocusOffset(text, "return |settled");
    focus.blanked = {{row, nextRow}};
    focus.runs = {{{row, nextRow}, open, close}};
    const auto tree = SyntaxTree::parse(text, project.pack(), focus.blanked);
    ASSERT_TRUE(tree);
    EXPECT_TRUE(focus.holds(*tree));
}

}  // namespace
}  // namespace tolvan

namespace tolvan {
namespace {

TEST_F(CppFocusTest, LeavesOutLineCommentsOnLinesOfTheirOwn) {
    const std::string text = cppFocusTablesSource() +
                             "// the gauge's readings, as the tables above give them to it\n"
                             "// and a second line about the same readings\n"
                             "int readingCount = 1;  // after code on its line: it stays\n"
                             "// a comment that a backslash continues onto the next line \\\n"
                             "int continuedReading = 2;\n"
                             "int lastReading(const lib::Gauge& g) { return g.size() + readingCount; }\n";
    const std::size_t first = text.find("// the gauge's readings");
    const std::size_t second = text.find("// and a second line");
    const auto focus = CppFocus::of(text, cppFocusOffset(text, "g.size() + |readingCount"));
    ASSERT_TRUE(focus);
    EXPECT_NE(std::find(focus->comments.begin(), focus->comments.end(), std::make_pair(first, text.find('\n', second))),
              focus->comments.end());
    EXPECT_FALSE(cppFocusCovers(focus->blanked, text.find("// after code")));
    EXPECT_FALSE(cppFocusCovers(focus->blanked, text.find("// a comment that a backslash")));
    // A question in a comment keeps that comment.
    const std::size_t inComment = cppFocusOffset(text, "// and a |second line");
    const auto asked = CppFocus::of(text, inComment);
    ASSERT_TRUE(asked);
    EXPECT_FALSE(cppFocusCovers(asked->blanked, inComment));
    EXPECT_TRUE(cppFocusCovers(asked->comments, first));

    const testing::ScriptProject project("cpp", {{"lib/tags.cc", text}});
    expectFocusedAnswersAsWhole(project, "lib/tags.cc", text,
                                {"g.size() + |readingCount", "// and a |second line", "return g.|size() + reading"});
}

}  // namespace
}  // namespace tolvan
