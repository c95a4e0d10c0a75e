// A large file read for one question leaves out the bodies away from it,
// and answers as the whole file's tree does; braces in strings, templates,
// regular expressions and comments do not count, a text that does not read
// as balanced code is parsed whole, and the kept trees serve the offsets
// they hold until the whole text's tree is there.

#include "TolvanSymbols/lang/typescript/TSFocus.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <span>
#include <string>

#include <gtest/gtest.h>

#include "TolvanSymbols/index/PackLanguages.h"
#include "TolvanSymbols/index/ParsedTrees.h"
#include "TolvanSymbols/index/SymbolDefinitions.h"
#include "TolvanSymbols/index/SymbolFileScan.h"
#include "TolvanSymbols/index/SymbolTable.h"
#include "TolvanSymbols/resolve/DefinitionEngine.h"
#include "TolvanSymbols/syntax/SyntaxTree.h"
#include "tests/TolvanSymbols/BuiltGrammars.h"
#include "tests/TolvanSymbols/lang/ScriptProject.h"
#include "tests/support/TempDir.h"

namespace tolvan {
namespace {

// Alpha's methods make the file large; Beta's go() holds the questions and
// the braces that must not count.
std::string focusSource() {
    std::string text =
        "import { Base } from './base';\n"     // 1
        "export const LIMIT = 3;\n"            // 2
        "export class Alpha extends Base {\n"  // 3
        "  run(x: number): number {\n"         // 4
        "    const local = x + 1;\n"           // 5
        "    return local;\n"                  // 6
        "  }\n";                               // 7
    for (int i = 0; i < 400; ++i)
        text += "  filler" + std::to_string(i) + "(y: number) { const z = y * 2; return z + LIMIT; }\n";
    text +=
        "}\n"
        "export class Beta {\n"
        "  size = 1;\n"
        "  go(a: string) {\n"
        "    const re = /[{]}\\{/g;\n"
        "    const t = `${ { a: 1 }.a } } {`;\n"
        "    // a comment {\n"
        "    /* and { another */\n"
        "    const s = '{' + \"}\";\n"
        "    return this.size + a.length + LIMIT + re.source.length + t.length + s.length;\n"
        "  }\n"
        "}\n"
        "export function helper(n: number) {\n"
        "  const inner = (k: number) => { return k + n; };\n"
        "  return inner(n);\n"
        "}\n";
    return text;
}

std::size_t offsetIn(const std::string& text, std::string snippet) {
    const std::size_t bar = snippet.find('|');
    snippet.erase(bar, 1);
    const std::size_t at = text.find(snippet);
    EXPECT_NE(at, std::string::npos) << snippet;
    return at + bar;
}

class TSFocusTest : public ::testing::Test {
protected:
    testing::RegisteredGrammars grammars{"typescript", "tsx", "javascript"};
};

// A component file of elements whose text and attributes hold what code
// would misread (an apostrophe, a closing tag's "/", a brace in a string),
// expressions with callbacks in braces, fragments, self-closing and nested
// elements, a generic arrow function and comparisons, then enough
// components to make the file large.
std::string componentSource() {
    std::string text =
        "import { Panel } from './panel';\n"                                           // 1
        "export const LIMIT = 3;\n"                                                    // 2
        "export const pick = <T,>(items: T[]): T => items[0];\n"                       // 3
        "export class Board extends Panel {\n"                                         // 4
        "  size = 1;\n"                                                                // 5
        "  render() {\n"                                                               // 6
        "    const count = this.size < LIMIT ? this.size : LIMIT;\n"                   // 7
        "    return (\n"                                                               // 8
        "      <div className=\"board {x}\" title='it\"s'>\n"                          // 9
        "        Don't stop {count > 1 && <b>many</b>} / 2 it's\n"                     // 10
        "        <>\n"                                                                 // 11
        "          <Cell onClick={() => { const c = count; return c + LIMIT; }} />\n"  // 12
        "          {[1, 2].map((n) => {\n"                                             // 13
        "            return <span key={n}>{n + this.size}</span>;\n"                   // 14
        "          })}\n"                                                              // 15
        "        </>\n"                                                                // 16
        "      </div>\n"                                                               // 17
        "    );\n"                                                                     // 18
        "  }\n"                                                                        // 19
        "}\n";                                                                         // 20
    for (int i = 0; i < 300; ++i)
        text += "export function Filler" + std::to_string(i) +
                "(props: { y: number }) { return <p title=\"a's\">it's {props.y * 2} </p>; }\n";
    text +=
        "export function last(n: number) {\n"
        "  const shown = <Board />;\n"
        "  return n < LIMIT && shown;\n"
        "}\n";
    return text;
}

// A JavaScript file typed in its doc comments: an import type's typedef at
// the top, a function's @return, a function's @param and a variable's @type,
// each in a comment away from the questions, then enough documented filler
// to make the file large.
std::string docTypedSource() {
    std::string text =
        "/**\n"
        " * @typedef { import('./option.js').Option } Option\n"
        " */\n"
        "\n"
        "/**\n"
        " * Makes the option every command starts from, read from the settings.\n"
        " * @return {Option}\n"
        " */\n"
        "function makeOption() {\n"
        "  return load();\n"
        "}\n"
        "\n"
        "/**\n"
        " * Shows one option, with its flags and its long name, on the screen.\n"
        " * @param {Option} option the option shown\n"
        " */\n"
        "function show(option) {\n"
        "  return option.flags;\n"
        "}\n"
        "\n"
        "/** @type {Option} the option kept for the whole program to read */\n"
        "const kept = load();\n";
    for (int i = 0; i < 200; ++i)
        text += "/**\n * Filler " + std::to_string(i) +
                " doubles a number the long way, as its doc says.\n * @param {number} y\n */\n"
                "function filler" +
                std::to_string(i) + "(y) { const z = y * 2; return z + 1; }\n";
    text +=
        "function far() {\n"
        "  const made = makeOption();\n"
        "  made.long;\n"
        "  kept.flags;\n"
        "  return makeOption().long;\n"
        "}\n";
    return text;
}

const char* const kOptionSource =
    "class Option {\n"
    "  constructor(flags) {\n"
    "    this.flags = flags;\n"
    "    this.long = flags;\n"
    "  }\n"
    "}\n"
    "exports.Option = Option;\n";

// The definitions the focused tree answers at `offset`, as "path:line"
// joined by spaces.
std::string focusedDefinitions(const SyntaxTree& focused, std::size_t offset, const std::string& path,
                               const testing::ScriptProject& project) {
    std::string got;
    if (const auto r = project.pack().references->resolve(focused, offset, path, project))
        for (const Definition& d : DefinitionEngine::definitions(*r, project, false))
            got += (got.empty() ? "" : " ") + d.path + ":" + std::to_string(d.line);
    return got;
}

// At each site of `path`, the focused tree leaves out at least `leastBlanked`
// ranges, none holding the site, and answers as the whole file does.
void expectFocusedAnswersAsWhole(const testing::ScriptProject& project, const std::string& path,
                                 const std::string& text, std::span<const char* const> sites,
                                 std::size_t leastBlanked) {
    for (const char* site : sites) {
        SCOPED_TRACE(site);
        const std::size_t offset = offsetIn(text, site);
        std::vector<std::pair<std::size_t, std::size_t>> blanked;
        const auto focused = TSFocus::tree(text, offset, project.pack(), nullptr, blanked);
        ASSERT_TRUE(focused);
        EXPECT_GE(blanked.size(), leastBlanked);
        for (const auto& [begin, end] : blanked) EXPECT_FALSE(offset >= begin && offset < end);

        const std::string whole = project.definitions(path, site);
        EXPECT_NE(whole, "");
        EXPECT_EQ(focusedDefinitions(*focused, offset, path, project), whole);
    }
}

TEST_F(TSFocusTest, AnswersAsTheWholeFileDoes) {
    const std::string text = focusSource();
    ASSERT_GE(text.size(), TSFocus::kMinFileBytes);
    const testing::ScriptProject project(
        "typescript", {{"src/focus.ts", text}, {"src/base.ts", "export class Base {\n  size = 0;\n}\n"}});
    const char* const sites[] = {
        "this.|size + a.length", "this.size + |a.length", "a.length + |LIMIT + re", "|re.source", "|t.length",
        "return |local;",        "return k + |n;",        "return |inner(n)",
    };
    expectFocusedAnswersAsWhole(project, "src/focus.ts", text, sites, 1);
}

// A TSX file is read for one question with its elements' text taken as
// text: the bodies away from the question are left out, and the answers
// are the whole file's, inside elements and outside them.
TEST_F(TSFocusTest, ComponentsAnswerAsTheWholeFileDoes) {
    const std::string text = componentSource();
    ASSERT_GE(text.size(), TSFocus::kMinFileBytes);
    const testing::ScriptProject project(
        "tsx", {{"src/board.tsx", text}, {"src/panel.tsx", "export class Panel {\n  width = 0;\n}\n"}});
    const char* const sites[] = {
        "this.|size < LIMIT", "this.size < |LIMIT",       "{|count > 1",
        "const c = |count;",  "return c + |LIMIT",        "{n + this.|size}",
        "key={|n}",           "extends |Panel",           "items: T[]): T => |items[0]",
        "return n < |LIMIT",  "const shown = <|Board />",
    };
    expectFocusedAnswersAsWhole(project, "src/board.tsx", text, sites, 300);
}

// Where elements would be misread (a TypeScript file's casts, an element
// left open), the text is parsed whole rather than cut at the wrong braces.
TEST_F(TSFocusTest, TextThatDoesNotReadAsElementsIsParsedWhole) {
    std::string filler;
    for (int i = 0; i < 400; ++i)
        filler += "export function f" + std::to_string(i) + "(y: number) { const z = y * 2; return z + 1; }\n";
    const struct {
        const char* head;
        bool jsx;
        bool focused;
    } cases[] = {
        {"const a = <div>open\n", true, false},
        {"const a = <div>}</div>;\n", true, false},
        {"const a = <div title=\"x>;\n", true, false},
        {"const a = <div>it's</div>;\n", true, true},
        {"const a = <div>it's</div>;\n", false, false},
        {"const n = <number>(1 as unknown);\n", false, true},
        {"const f = <T extends object>(x: T) => x;\n", true, true},
        {"const a = 1 < 2 && 3 > 2;\n", true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.head);
        const std::string text = c.head + filler;
        EXPECT_EQ(TSFocus::of(text, text.size() - 3, c.jsx).has_value(), c.focused);
    }
}

// A large file of interfaces made of generic call signatures over several
// lines, without semicolons: a question after them, in a body the first
// parse keeps, reaches the declarations after them as the whole file's tree
// does.
TEST_F(TSFocusTest, DeclarationsAfterGenericSignaturesOverLinesAreReached) {
    std::string text;
    for (const char* name : {"Reader", "Writer"}) {
        text += std::string("export interface ") + name + " {\n";
        for (int i = 0; i < 3; ++i)
            text += "  <\n    T extends object,\n    R = {}\n  >(\n    source: T\n  ): Promise<R>\n";
        text += "}\n";
    }
    text += "export type Later = { size: number }\n";
    for (int i = 0; i < 300; ++i)
        text += "export function filler" + std::to_string(i) + "(y: number) { const z = y * 2; return z + 1; }\n";
    text += "export function last(w: Writer, l: Later) {\n  return l.size;\n}\n";
    ASSERT_GE(text.size(), TSFocus::kMinFileBytes);
    const testing::ScriptProject project("typescript", {{"src/types.ts", text}});
    const struct {
        const char* site;
        const char* expected;
    } cases[] = {
        {"w: |Writer", "src/types.ts:21"},
        {"l: |Later", "src/types.ts:41"},
        {"l.|size", "src/types.ts:41"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.site);
        const std::size_t offset = offsetIn(text, c.site);
        std::vector<std::pair<std::size_t, std::size_t>> blanked;
        const auto focused = TSFocus::tree(text, offset, project.pack(), nullptr, blanked);
        ASSERT_TRUE(focused);
        EXPECT_FALSE(blanked.empty());
        EXPECT_EQ(focusedDefinitions(*focused, offset, "src/types.ts", project), c.expected);
        EXPECT_EQ(project.definitions("src/types.ts", c.site), c.expected);
    }
}

// The doc comments' insides are left out of the parse, yet every answer
// that reads a tag in one (through the comment node's text) is the whole
// file's: left out so that their text is lost, these answer nothing.
TEST_F(TSFocusTest, AnswersFromDocCommentsLeftOutAsTheWholeFileDoes) {
    const std::string text = docTypedSource();
    ASSERT_GE(text.size(), TSFocus::kMinFileBytes);
    const testing::ScriptProject project("javascript", {{"lib/big.js", text}, {"lib/option.js", kOptionSource}});
    const struct {
        const char* site;
        const char* expected;
    } cases[] = {
        {"return option.|flags;", "lib/option.js:3"},       // @param, typed by the typedef
        {"made.|long;", "lib/option.js:4"},                 // @return of a function far above
        {"kept.|flags;", "lib/option.js:3"},                // @type of a variable far above
        {"return makeOption().|long;", "lib/option.js:4"},  // @return through the call
    };
    const std::size_t typedefInside = text.find("@typedef");
    const std::size_t returnInside = text.find("@return {Option}");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.site);
        const std::size_t offset = offsetIn(text, c.site);
        EXPECT_EQ(project.definitions("lib/big.js", c.site), c.expected);
        std::vector<std::pair<std::size_t, std::size_t>> blanked;
        const auto focused = TSFocus::tree(text, offset, project.pack(), nullptr, blanked);
        ASSERT_TRUE(focused);
        // The comments the answers read are among those left out.
        for (const std::size_t inside : {typedefInside, returnInside})
            EXPECT_TRUE(std::any_of(blanked.begin(), blanked.end(),
                                    [&](const auto& r) { return inside >= r.first && inside < r.second; }));
        EXPECT_EQ(focusedDefinitions(*focused, offset, "lib/big.js", project), c.expected);
    }
}

// Which comments lose their insides: those that start a line, are long
// enough to matter and do not hold the question; their "/*" and "*/" stay.
TEST_F(TSFocusTest, LeavesOutTheInsidesOfTheCommentsThatStartALine) {
    const std::string longWords = "these words make the comment long enough to leave out";
    const std::string text = docTypedSource() + "/* after the filler, " + longWords +
                             " */\nconst after = 1; /* after code, " + longWords + " */\n" + "  /* indented, " +
                             longWords + " */\n/* short */\n";
    const auto inside = [&](const std::string& opening) {
        const std::size_t begin = text.find(opening);
        return std::make_pair(begin + 2, text.find("*/", begin));
    };
    const auto focus = TSFocus::of(text, offsetIn(text, "made.|long"));
    ASSERT_TRUE(focus);
    const auto has = [&](std::pair<std::size_t, std::size_t> r) {
        return std::find(focus->blanked.begin(), focus->blanked.end(), r) != focus->blanked.end();
    };
    EXPECT_TRUE(has(inside("/* after the filler")));
    EXPECT_TRUE(has(inside("/* indented")));
    EXPECT_TRUE(has(inside("/**\n * @typedef")));
    EXPECT_FALSE(has(inside("/* after code")));
    EXPECT_FALSE(has(inside("/* short */")));
    EXPECT_TRUE(std::is_sorted(focus->blanked.begin(), focus->blanked.end()));
    // A question in a comment keeps that comment whole.
    const std::size_t inTypedef = offsetIn(text, "import('./option.js').|Option }");
    const auto atTypedef = TSFocus::of(text, inTypedef);
    ASSERT_TRUE(atTypedef);
    for (const auto& [begin, end] : atTypedef->blanked) EXPECT_FALSE(inTypedef >= begin && inTypedef < end);
}

// The braces after "extends" in a conditional type hold a type literal,
// whose "infer" names the true branch reads; left out, those names would go
// unanswered while the tree of part of the file serves (the first questions
// in the file, until the whole text's tree is there) and be answered after.
// Asked as they were then: a question elsewhere in the file first, then the
// inferred names in that question's tree, and each in a tree of its own.
TEST_F(TSFocusTest, ATypeLiteralAfterExtendsIsKept) {
    const std::string text =
        focusSource() +
        "export type Answer<A, B> = { a: A; b: B };\n"
        "export type ResultOf<T> = T extends { queryFnData: unknown; error?: infer TError; data: infer TData }\n"
        "  ? Answer<TData, TError>\n"
        "  : T extends {\n"
        "      select?: (data: unknown) => infer TSelected\n"
        "    }\n"
        "    ? Answer<TSelected, unknown>\n"
        "    : never;\n";
    const testing::ScriptProject project("typescript",
                                         {{"src/focus.ts", text}, {"src/base.ts", "export class Base {}\n"}});
    const LanguagePack& pack = project.pack();
    std::vector<std::pair<std::size_t, std::size_t>> blanked;
    const auto elsewhere = TSFocus::tree(text, offsetIn(text, "this.|size + a"), pack, nullptr, blanked);
    ASSERT_TRUE(elsewhere);
    const auto answer = [&](const SyntaxTree& tree, std::size_t offset) {
        return focusedDefinitions(tree, offset, "src/focus.ts", project);
    };
    const struct {
        const char* site;
        const char* expected;
    } cases[] = {
        {"Answer<|TData, TError>", "src/focus.ts:425"},
        {"Answer<TData, |TError>", "src/focus.ts:425"},
        {"Answer<|TSelected", "src/focus.ts:428"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.site);
        const std::size_t offset = offsetIn(text, c.site);
        EXPECT_EQ(project.definitions("src/focus.ts", c.site), c.expected);
        EXPECT_EQ(answer(*elsewhere, offset), c.expected);
        const auto own = TSFocus::tree(text, offset, pack, nullptr, blanked);
        ASSERT_TRUE(own);
        EXPECT_EQ(answer(*own, offset), c.expected);
    }
}

TEST_F(TSFocusTest, LeavesOutTheBodiesAwayFromTheOffset) {
    const std::string text = focusSource();
    const std::size_t alphaOpen = text.find("extends Base {") + 13;
    const std::size_t betaOpen = text.find("export class Beta {") + 18;
    const std::size_t betaClose = text.find("\n}\nexport function helper") + 1;
    const std::size_t goOpen = text.find("go(a: string) {") + 14;

    // In go(): Alpha is left out whole, Beta and go() are kept, helper's body goes.
    const auto inGo = TSFocus::of(text, offsetIn(text, "this.|size + a"));
    ASSERT_TRUE(inGo);
    EXPECT_EQ(inGo->blanked.front(), std::make_pair(alphaOpen + 1, text.find("\n}\nexport class Beta") + 1));
    for (const auto& [begin, end] : inGo->blanked) {
        EXPECT_FALSE(begin <= betaOpen + 1 && end > betaOpen + 1);
        EXPECT_FALSE(begin <= goOpen + 1 && end > goOpen + 1);
    }
    // In run(): Alpha stays but its other members go whole, and Beta goes whole.
    const auto inRun = TSFocus::of(text, offsetIn(text, "return |local;"));
    ASSERT_TRUE(inRun);
    ASSERT_EQ(inRun->members.size(), 1u);
    EXPECT_EQ(inRun->members.front(), std::make_pair(text.find("\n  filler0("), text.find("\n}\nexport class Beta")));
    EXPECT_NE(std::find(inRun->blanked.begin(), inRun->blanked.end(), std::make_pair(betaOpen + 1, betaClose)),
              inRun->blanked.end());
}

// The members of the class body a question is in, but the one holding it,
// are left out whole, heads and all, in runs between member ends: a ";", or
// a method's or arrow field's "}" before a name, a decorator, a private
// name or the class's "}". A "}" that the member's expression goes on after
// (`.bind(this)`, `as`) ends no member. The answers are the whole file's,
// members of the class asked for through `this` included.
std::string membersSource() {
    std::string text =
        "import { Gauge, Reading } from './gauge';\n"
        "export const SCALE = 2;\n"
        "function mark(target: object, key: string) {}\n"
        "export class Meter extends Gauge {\n"
        "  level: number = 0\n"
        "  label = 'meter'\n"
        "  #hidden = 1;\n"
        "  reading: Reading = { value: 1, unit: 'volt' };\n"
        "  bound = function (this: Meter) { return this.level; }.bind(this);\n"
        "  typed = (() => { return 1; }) as () => number;\n"
        "  onTick = (n: number): number => {\n"
        "    return n + this.level;\n"
        "  };\n"
        "  @mark decorated() { return this.label; }\n"
        "  static {\n"
        "    const started = SCALE;\n"
        "  }\n"
        "  get doubled(): number { return this.level * SCALE; }\n"
        "  current(): Reading {\n"
        "    return this.reading;\n"
        "  }\n";
    for (int i = 0; i < 300; ++i)
        text += "  step" + std::to_string(i) + "(y: number): number { const z = y * SCALE; return z + this.level; }\n";
    text +=
        "  measure(k: number): number {\n"
        "    const r = this.current().value + this.onTick(k) + this.doubled;\n"
        "    return r + this.step3(k) + this.#hidden + this.reading.value;\n"
        "  }\n"
        "  tail = 'the last field of the meter';\n"
        "}\n"
        "export function after(m: Meter) {\n"
        "  return m.measure(SCALE);\n"
        "}\n";
    return text;
}

TEST_F(TSFocusTest, LeavesOutTheMembersAwayFromTheOffsetWhole) {
    const std::string text = membersSource();
    ASSERT_GE(text.size(), TSFocus::kMinFileBytes);
    const std::size_t offset = offsetIn(text, "this.|current()");
    const auto focus = TSFocus::of(text, offset);
    ASSERT_TRUE(focus);
    std::string kept;
    std::size_t from = 0;
    for (const auto& [begin, end] : focus->blanked) {
        kept.append(text, from, begin - from);
        from = end;
    }
    kept.append(text, from);
    // Two runs: from the class's first member to measure(), and the field after it.
    ASSERT_EQ(focus->members.size(), 2u);
    EXPECT_EQ(focus->membersOf, text.find("extends Gauge {") + 14);
    EXPECT_EQ(focus->members[0].first, text.find("extends Gauge {") + 15);
    EXPECT_EQ(focus->members[0].second, text.find("\n  measure("));
    EXPECT_EQ(focus->members[1].first, text.find("\n  tail = "));
    EXPECT_EQ(focus->members[1].second, text.find("\n}\nexport function after"));
    for (const char* out : {"level: number", "#hidden = 1", ".bind(this)", "as () => number", "@mark", "static {",
                            "get doubled", "current(): Reading", "step0(", "step299(", "tail = "})
        EXPECT_EQ(kept.find(out), std::string::npos) << out;
    for (const char* in : {"import { Gauge", "export class Meter extends Gauge {", "measure(k: number): number {",
                           "this.current().value", "export function after(m: Meter) {"})
        EXPECT_NE(kept.find(in), std::string::npos) << in;

    const testing::ScriptProject project("typescript",
                                         {{"src/meter.ts", text},
                                          {"src/gauge.ts",
                                           "export class Gauge {\n  base = 0;\n}\n"
                                           "export interface Reading {\n  value: number;\n  unit: string;\n}\n"}});
    const char* const sites[] = {
        "this.|current().value", "this.current().|value", "this.|onTick(k)",     "this.|doubled;",
        "this.|step3(k)",        "this.|reading.value",   "this.reading.|value", "r + this.step3(|k)",
    };
    expectFocusedAnswersAsWhole(project, "src/meter.ts", text, sites, 2);

    // A "}" the member's expression goes on after ends no member: asked in
    // such a member, it is kept whole.
    for (const auto& [site, rest] : {std::pair{"return this.|level; }.bind", ".bind(this);\n  typed"},
                                     std::pair{"return |1; }) as", ") as () => number;"}}) {
        SCOPED_TRACE(site);
        const auto at = TSFocus::of(text, offsetIn(text, site));
        ASSERT_TRUE(at);
        const std::size_t restAt = text.find(rest);
        for (const auto& [begin, end] : at->blanked) EXPECT_FALSE(restAt >= begin && restAt < end);
    }
    // Asked in a member at the class's start or end, the rest go as one run.
    for (const char* site : {"return n + this.|level", "tail = |'the last"}) {
        SCOPED_TRACE(site);
        const auto at = TSFocus::of(text, offsetIn(text, site));
        ASSERT_TRUE(at);
        EXPECT_FALSE(at->members.empty());
        for (const auto& [begin, end] : at->members)
            EXPECT_FALSE(offsetIn(text, site) >= begin && offsetIn(text, site) < end);
    }
}

// A run of members that does not stand whole in the tree parsed without it
// (cut inside a member, or across the class's end) sends the question to
// the whole text.
TEST_F(TSFocusTest, AMemberRunThatIsNotWholeDoesNotHold) {
    const std::string text = membersSource();
    const LanguagePack& pack = *LanguagePacks::pack("typescript");
    const std::size_t open = text.find("extends Gauge {") + 14;
    const struct {
        const char* label;
        std::size_t begin;
        std::size_t end;
        bool holds;
    } cases[] = {
        {"whole members", text.find("\n  #hidden"), text.find("\n  measure("), true},
        {"inside a member's head", text.find("\n  #hidden"), text.find("(y: number): number { const z"), false},
        {"a head without its body", text.find("\n  current(): Reading"), text.find(" {\n    return this.reading;"),
         false},
        {"across the class's end", text.find("\n  tail = "), text.find("\nexport function after"), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        TSFocus focus;
        focus.blanked = {{c.begin, c.end}};
        focus.members = focus.blanked;
        focus.membersOf = open;
        const auto tree = SyntaxTree::parse(text, pack, focus.blanked);
        ASSERT_TRUE(tree);
        EXPECT_EQ(focus.holds(*tree), c.holds);
    }
}

// A module built member by member (`app.Thing.prototype.get = function`):
// the runs of module-level assignments to members of dotted names away from
// the question are left out whole, with their comments; declarations,
// exports, calls and an assignment a line feed ends before a declaration
// are kept.
std::string assignmentsSource() {
    std::string text =
        "var lib = require('./lib');\n"
        "var app = {};\n"
        "/** Makes a thing. */\n"
        "app.Thing = function (size) {\n"
        "  this.size = size;\n"
        "};\n";
    for (int i = 0; i < 200; ++i)
        text += "/**\n * Reads part " + std::to_string(i) +
                ".\n * @return {number}\n */\n"
                "app.Thing.prototype.part" +
                std::to_string(i) + " = function () {\n  return this.size * " + std::to_string(i) + ";\n};\n";
    text +=
        "app.Thing.prototype.measure = function (k) {\n"
        "  return this.size + k + lib.scale + helper(k) + app.Thing.prototype.part7.call(this);\n"
        "};\n"
        "function helper(n) {\n"
        "  return n * 2;\n"
        "}\n"
        "app.Thing.prototype.after = function () {\n  return this.size + 100000;\n};\n"
        "app.table = { first: 'one', second: 'two', third: 'three' }\n"
        "var tail = app.table;\n"
        "exports.Thing = app.Thing;\n"
        "exports.helper = helper;\n";
    return text;
}

TEST_F(TSFocusTest, LeavesOutTheModuleAssignmentsAwayFromTheOffsetWhole) {
    const std::string text = assignmentsSource();
    ASSERT_GE(text.size(), TSFocus::kMinFileBytes);
    const std::size_t offset = offsetIn(text, "lib.|scale");
    const auto focus = TSFocus::of(text, offset, true);
    ASSERT_TRUE(focus);
    std::string kept;
    std::size_t from = 0;
    for (const auto& [begin, end] : focus->blanked) {
        kept.append(text, from, begin - from);
        from = end;
    }
    kept.append(text, from);
    ASSERT_EQ(focus->statements.size(), 2u);
    EXPECT_EQ(focus->statements[0],
              std::make_pair(text.find("\n/** Makes a thing"), text.find("\napp.Thing.prototype.measure")));
    EXPECT_EQ(focus->statements[1],
              std::make_pair(text.find("\napp.Thing.prototype.after"), text.find("\napp.table = {")));
    for (const char* out : {"app.Thing = function", "Makes a thing",
                            "prototype.part0 =", "prototype.part199 =", "Reads part 7", "prototype.after"})
        EXPECT_EQ(kept.find(out), std::string::npos) << out;
    for (const char* in :
         {"var lib = require('./lib');", "var app = {};", "app.Thing.prototype.measure = function (k) {",
          "function helper(n) {", "app.table = {", "var tail = app.table;", "exports.Thing = app.Thing;"})
        EXPECT_NE(kept.find(in), std::string::npos) << in;

    const testing::ScriptProject project("javascript",
                                         {{"src/thing.js", text}, {"src/lib.js", "exports.scale = 2;\n"}});
    const char* const sites[] = {"lib.|scale", "helper(|k)", "|helper(k)", "|app.Thing.prototype.part7"};
    expectFocusedAnswersAsWhole(project, "src/thing.js", text, sites, 2);
}

// A run of statements that does not stand whole in the module parsed
// without it sends the question to the whole text.
TEST_F(TSFocusTest, AStatementRunThatIsNotWholeDoesNotHold) {
    const std::string text = assignmentsSource();
    const LanguagePack& pack = *LanguagePacks::pack("javascript");
    const struct {
        const char* label;
        std::size_t begin;
        std::size_t end;
        bool holds;
    } cases[] = {
        {"whole statements", text.find("\n/** Makes a thing"), text.find("\napp.Thing.prototype.measure"), true},
        {"inside a statement", text.find("\n/** Makes a thing"), text.find(" = function () {\n  return this.size * 3;"),
         false},
        {"a declaration's head", text.find("\nfunction helper(n)"), text.find("\n  return n * 2;"), false},
    };
    // A module with an error of its own is read with its statements, and
    // still without the bodies away from the question.
    const std::string broken = text + "var broken = ;\n";
    const std::size_t offset = offsetIn(broken, "lib.|scale");
    const auto scanned = TSFocus::of(broken, offset, true);
    ASSERT_TRUE(scanned);
    ASSERT_FALSE(scanned->statements.empty());
    std::vector<std::pair<std::size_t, std::size_t>> blanked;
    ASSERT_TRUE(TSFocus::tree(broken, offset, pack, nullptr, blanked));
    EXPECT_GE(blanked.size(), 200u);
    EXPECT_EQ(std::find(blanked.begin(), blanked.end(), scanned->statements.front()), blanked.end());

    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        TSFocus focus;
        focus.blanked = {{c.begin, c.end}};
        focus.statements = focus.blanked;
        const auto tree = SyntaxTree::parse(text, pack, focus.blanked);
        ASSERT_TRUE(tree);
        EXPECT_EQ(focus.holds(*tree), c.holds);
    }
}

// A namespace's body reads as the module's own: the bodies of its classes
// away from the question are left out whole, as are the members of the
// class the question is in but for the one holding it, and the answers are
// the whole file's, through the namespace's other classes and nested
// namespaces too.
TEST_F(TSFocusTest, ANamespaceBodyReadsAsTheModule) {
    std::string text =
        "import * as base from './base';\n"
        "export namespace app.wire {\n"
        "    export class Header extends base.Part {\n"
        "        size: number = 0;\n"
        "        get length(): number { return this.size; }\n"
        "    }\n"
        "    export namespace Header {\n"
        "        export enum Kind { Plain = 0, Framed = 1 }\n"
        "    }\n";
    for (int i = 0; i < 150; ++i)
        text += "    export class Filler" + std::to_string(i) +
                " extends base.Part {\n        value = " + std::to_string(i) +
                ";\n        read(): number { return this.value * 2; }\n    }\n";
    text +=
        "    export class Frame extends base.Part {\n"
        "        header: Header = new Header();\n"
        "        kind: Header.Kind = Header.Kind.Plain;\n"
        "        open(n: number): number {\n"
        "            const h = new Header();\n"
        "            return h.length + this.header.size + n + Header.Kind.Framed;\n"
        "        }\n"
        "        close(): void { this.kind = Header.Kind.Plain; }\n"
        "    }\n"
        "}\n";
    ASSERT_GE(text.size(), TSFocus::kMinFileBytes);
    const std::size_t offset = offsetIn(text, "h.|length + this");
    const auto focus = TSFocus::of(text, offset);
    ASSERT_TRUE(focus);
    const std::size_t fillerOpen = text.find("class Filler7 extends base.Part {") + 32;
    EXPECT_NE(std::find(focus->blanked.begin(), focus->blanked.end(),
                        std::make_pair(fillerOpen + 1, text.find("\n    }\n", fillerOpen) + 5)),
              focus->blanked.end());
    EXPECT_EQ(focus->membersOf, text.find("class Frame extends base.Part {") + 30);
    ASSERT_EQ(focus->members.size(), 2u);

    const testing::ScriptProject project(
        "typescript", {{"src/wire.ts", text}, {"src/base.ts", "export class Part {\n  id = 0;\n}\n"}});
    const char* const sites[] = {"new |Header();\n            return", "h.|length + this", "this.|header.size",
                                 "this.header.|size"};
    expectFocusedAnswersAsWhole(project, "src/wire.ts", text, sites, 100);
}

// A switch's braces hold case clauses, not a block: they are kept, so a
// question elsewhere in the function holding them gets a focused tree (left
// out, they would never stand as a body and the whole text would be parsed).
TEST_F(TSFocusTest, KeepsTheCaseClausesOfASwitch) {
    const std::string text = focusSource() +
                             "export function read(reader) {\n"
                             "  while (reader.next()) {\n"
                             "    if (reader.done()) {\n"
                             "      break;\n"
                             "    }\n"
                             "    const field = reader.field();\n"
                             "    switch (field) {\n"
                             "    case 1:\n"
                             "      var value = reader.readString();\n"
                             "      reader.keep(value);\n"
                             "      break;\n"
                             "    case 2: {\n"
                             "      const inner = reader.readNumber();\n"
                             "      reader.keep(inner);\n"
                             "      break;\n"
                             "    }\n"
                             "    default:\n"
                             "      reader.skip(field);\n"
                             "    }\n"
                             "  }\n"
                             "  return value;\n"
                             "}\n"
                             "switch (LIMIT) {\n"
                             "case 3:\n"
                             "  helper(LIMIT + LIMIT + LIMIT);\n"
                             "  break;\n"
                             "}\n";
    const testing::ScriptProject project(
        "typescript", {{"src/focus.ts", text}, {"src/base.ts", "export class Base {\n  size = 0;\n}\n"}});
    const auto lineOf = [&](const char* declaration) {
        return "src/focus.ts:" +
               std::to_string(std::count(text.begin(), text.begin() + text.find(declaration), '\n') + 1);
    };
    const std::size_t readSwitch = text.find("switch (field) {") + 15;
    const std::size_t moduleSwitch = text.find("switch (LIMIT) {") + 15;
    const struct {
        const char* site;
        std::string expected;
    } cases[] = {
        {"switch (|field)", lineOf("const field")},
        {"reader.skip(|field)", lineOf("const field")},
        {"reader.keep(|inner)", lineOf("const inner = reader")},
        {"helper(LIMIT + |LIMIT", lineOf("export const LIMIT")},
        {"this.|size + a.length", lineOf("size = 1;")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.site);
        const std::size_t offset = offsetIn(text, c.site);
        std::vector<std::pair<std::size_t, std::size_t>> blanked;
        const auto focused = TSFocus::tree(text, offset, project.pack(), nullptr, blanked);
        ASSERT_TRUE(focused);
        for (const auto& [begin, end] : blanked) {
            EXPECT_NE(begin, readSwitch + 1);
            EXPECT_NE(begin, moduleSwitch + 1);
        }
        EXPECT_EQ(project.definitions("src/focus.ts", c.site), c.expected);
        EXPECT_EQ(focusedDefinitions(*focused, offset, "src/focus.ts", project), c.expected);
    }
}

// A method's body after its return type is left out like one after its
// parameters, whatever the type's shape; braces after a call and a colon
// that are no return type (a case's, a conditional's object) are no body,
// and the answers are the whole file's.
TEST_F(TSFocusTest, LeavesOutTheBodiesAfterReturnTypes) {
    const struct {
        const char* signature;
        const char* type;
    } shapes[] = {
        {"count(): number {", "a name"},
        {"async load(): Promise<void> {", "a generic"},
        {"all(): Crate[] {", "an array"},
        {"pair(): [Crate, number] {", "a tuple"},
        {"shape(): { width: number } {", "a type literal"},
        {"mode(): \"open\" | \"shut\" {", "a literal union"},
        {"isCrate(x: unknown): x is Crate {", "a type guard"},
        {"maker(): (n: number) => Crate {", "a function type"},
        {"pick<K extends keyof Crate>(k: K): Crate[K] {", "an indexed access"},
    };
    std::string text =
        "export class Crate {\n"
        "  weight = 1;\n"
        "}\n"
        "export class Depot {\n"
        "  stock: Crate[] = [];\n";
    for (const auto& shape : shapes)
        text += std::string("  ") + shape.signature + "\n    const kept = this.stock.length;\n" +
                "    return kept as never;\n  }\n";
    for (int i = 0; i < 300; ++i)
        text += "  filler" + std::to_string(i) + "(): number { const z = this.stock.length; return z + 1; }\n";
    text +=
        "  route(lane: number): number {\n"
        "    switch (lane) {\n"
        "    case this.count(): {\n"
        "      const inside = lane + 1;\n"
        "      return inside;\n"
        "    }\n"
        "    }\n"
        "    const box = lane > 1 ? this.count() : { width: lane, depth: lane };\n"
        "    return box === this.count() ? this.weightOf(this.stock[0]) : lane;\n"
        "  }\n"
        "  weightOf(crate: Crate): number {\n"
        "    return crate.weight;\n"
        "  }\n"
        "}\n";
    ASSERT_GE(text.size(), TSFocus::kMinFileBytes);
    const testing::ScriptProject project("typescript", {{"src/depot.ts", text}});

    // Each method ends at its body's "}": asked in it, it is the one member
    // kept, the members before and after it left out whole.
    for (const auto& shape : shapes) {
        SCOPED_TRACE(shape.type);
        const std::size_t head = text.find(shape.signature);
        const std::size_t close = text.find("\n  }\n", head) + 4;
        const auto focus = TSFocus::of(text, text.find("return kept", head));
        ASSERT_TRUE(focus);
        // The first method's one member before it is too short to leave out.
        ASSERT_EQ(focus->members.size(), &shape == &shapes[0] ? 1u : 2u);
        if (&shape != &shapes[0]) {
            EXPECT_EQ(focus->members.front().second, head - 3);
        }
        EXPECT_EQ(focus->members.back().first, close);
    }
    const char* const sites[] = {
        "return |inside;",   "this.|weightOf(this.stock[0])", "crate.|weight",
        "this.|count() : {", "this.stock[0]) : |lane",
    };
    expectFocusedAnswersAsWhole(project, "src/depot.ts", text, sites, 1);
}

// A module-level call's table of cases (a rule tester's valid and invalid
// lists) is left out but for the case holding the question; a table that a
// declaration holds is kept, as its elements' members may be asked for.
TEST_F(TSFocusTest, LeavesOutTheCasesOfATableAwayFromTheQuestion) {
    std::string text =
        "import { check, Sample } from './check';\n"
        "export const sample: Sample = { name: 'kept', size: 2 };\n"
        "export const listed = [{ name: 'first-listed-entry', size: 1 }, { name: 'second-listed', size: 2 }];\n"
        "check.all('widths', sample, {\n"
        "  good: [\n"
        "    `const a = 1;`,\n";
    for (int i = 0; i < 300; ++i)
        text += "    { code: `const w" + std::to_string(i) + " = " + std::to_string(i) +
                ";`, options: [{ strict: true }], size: " + std::to_string(i) + " },\n";
    text +=
        "    { code: `const last = 0;`, options: [{ strict: false }], size: sample.size },\n"
        "  ],\n"
        "  bad: [{ code: `let b = 2;`, errors: [{ id: 'wide', line: 1 }], size: sample.size + 1 }],\n"
        "});\n"
        "export const total = listed[0].size + sample.size;\n";
    ASSERT_GE(text.size(), TSFocus::kMinFileBytes);
    const testing::ScriptProject project(
        "typescript", {{"src/widths.test.ts", text},
                       {"src/check.ts",
                        "export interface Sample {\n  name: string;\n  size: number;\n}\n"
                        "export const check = { all(name: string, s: Sample, table: object) {} };\n"}});

    const std::size_t firstCase = text.find("{ code: `const w0") + 1;
    const std::size_t lastCase = text.find("{ code: `const last") + 1;
    const std::size_t listedEntry = text.find("{ name: 'first-listed-entry'") + 1;
    const struct {
        const char* site;
        bool firstCaseOut;
        bool lastCaseOut;
    } cases[] = {
        {"size: |sample.size }", true, false},
        {"size: sample.size + |1", true, true},
        {"check.|all('widths'", true, true},
        {"listed[0].size + |sample", true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.site);
        const auto focus = TSFocus::of(text, offsetIn(text, c.site));
        ASSERT_TRUE(focus);
        const auto leftOut = [&](std::size_t inside) {
            return std::find_if(focus->blanked.begin(), focus->blanked.end(),
                                [&](const auto& r) { return r.first == inside; }) != focus->blanked.end();
        };
        EXPECT_EQ(leftOut(firstCase), c.firstCaseOut);
        EXPECT_EQ(leftOut(lastCase), c.lastCaseOut);
        EXPECT_FALSE(leftOut(listedEntry));
    }
    const char* const sites[] = {"size: |sample.size }", "size: |sample.size + 1", "check.|all('widths'",
                                 "listed[0].|size + sample", "listed[0].size + |sample"};
    expectFocusedAnswersAsWhole(project, "src/widths.test.ts", text, sites, 200);
}

TEST_F(TSFocusTest, TextsThatDoNotReadAsBalancedCodeAreParsedWhole) {
    const std::string text = focusSource();
    const std::size_t offset = offsetIn(text, "this.|size + a");
    const struct {
        const char* label;
        std::string text;
    } cases[] = {
        {"small file", "export class A {\n  m() { return 1; }\n}\n"},
        {"unclosed string", text + "const broken = 'no end;\n"},
        {"unclosed comment", text + "/* no end\n"},
        {"unclosed template", text + "const t = `${a}\n"},
        {"stray closing brace", text + "}\n"},
        {"unclosed brace", text + "function open() {\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_FALSE(TSFocus::of(c.text, offset));
    }
}

// The guard against misread braces: a range that is not the inside of a
// body in the tree parsed without it sends the question to the whole text.
TEST_F(TSFocusTest, ARangeThatIsNoBodyDoesNotHold) {
    const std::string text = focusSource() + "export const table = { one: 1, two: 2, three: 3, four: 4 };\n";
    const LanguagePack& pack = *LanguagePacks::pack("typescript");
    const std::size_t open = text.find("table = {") + 8;
    TSFocus focus;
    focus.blanked = {{open + 1, text.find(" };\n", open) + 1}};
    const auto tree = SyntaxTree::parse(text, pack, focus.blanked);
    ASSERT_TRUE(tree);
    EXPECT_FALSE(focus.holds(*tree));

    // Nor is a range between "/*" and "*/" that is no comment: here a string's.
    const std::string quoted = text + "export const s = \"/* a string that only looks like a comment */\";\n";
    const std::size_t quote = quoted.find("\"/* a string") + 3;
    focus.blanked = {{quote, quoted.find(" */\";") + 1}};
    const auto inString = SyntaxTree::parse(quoted, pack, focus.blanked);
    ASSERT_TRUE(inString);
    EXPECT_FALSE(focus.holds(*inString));

    const std::size_t runOpen = text.find("run(x: number): number {") + 23;
    focus.blanked = {{runOpen + 1, text.find("  }\n", runOpen) + 2}};
    const auto body = SyntaxTree::parse(text, pack, focus.blanked);
    ASSERT_TRUE(body);
    EXPECT_TRUE(focus.holds(*body));
    // What is left out is not in the tree; what follows keeps its offsets.
    EXPECT_EQ(body->node(static_cast<std::int64_t>(offsetIn(text, "const |local")))->type(), "statement_block");
    EXPECT_EQ(body->node(static_cast<std::int64_t>(offsetIn(text, "this.|size")))->text(), "size");
}

// A tree of part of the text serves the question; the whole text's tree,
// parsed after it on a thread of its own, serves every later one. A tree of
// another part parsed from the first one reads as a fresh parse does.
TEST_F(TSFocusTest, TheKeptTreesServeWhatTheyHold) {
    const std::string text = focusSource();
    const LanguagePack& pack = *LanguagePacks::pack("typescript");
    const std::size_t inGo = offsetIn(text, "this.|size + a");
    const std::size_t inRun = offsetIn(text, "return |local;");
    ParsedTrees trees;
    const auto first = trees.tree(pack, "ts@1", "src/focus.ts", text, "", inGo);
    ASSERT_TRUE(first->tree);
    EXPECT_EQ(first->tree->node(static_cast<std::int64_t>(inRun))->type(), "class_body");  // Alpha's, left out

    std::vector<std::pair<std::size_t, std::size_t>> blanked;
    const auto fresh = TSFocus::tree(text, inRun, pack, nullptr, blanked);
    const auto reused = TSFocus::tree(text, inRun, pack, first->tree.get(), blanked);
    ASSERT_TRUE(fresh && reused);
    EXPECT_EQ(reused->root().sexp(), fresh->root().sexp());
    EXPECT_EQ(reused->node(static_cast<std::int64_t>(inRun))->text(), "local");

    trees.settle();
    const auto whole = trees.tree(pack, "ts@1", "src/focus.ts", text, "", inRun);
    ASSERT_TRUE(whole->tree);
    EXPECT_NE(whole, first);
    EXPECT_EQ(whole->tree->node(static_cast<std::int64_t>(inRun))->text(), "local");
    // It comes with the file's names read, and its first question keeps them.
    {
        const std::lock_guard lock(whole->mutex);
        EXPECT_FALSE(whole->tree->memo().empty());
        const testing::ScriptProject world("typescript", {});
        whole->useWorldLocked(world);
        EXPECT_FALSE(whole->tree->memo().empty());
    }
    EXPECT_EQ(trees.tree(pack, "ts@1", "src/focus.ts", text, ""), whole);
    EXPECT_EQ(trees.tree(pack, "ts@1", "src/focus.ts", text, "", inGo), whole);
    // A changed text drops the trees of the old one.
    const std::string changed = text + "export const more = 1;\n";
    const auto anew = trees.tree(pack, "ts@1", "src/focus.ts", changed, "", inGo);
    EXPECT_EQ(anew->tree->bytes(), changed);
    trees.settle();
}

// The whole text's tree comes with the file's names already read, for the
// question after the first; what it keeps goes with the file's text and the
// index's state. After each change a box that kept its trees answers as one
// that never saw the file.
TEST_F(TSFocusTest, TheWholeTreeReadAheadFollowsEveryChange) {
    const testing::TempDir dir;
    const std::string root = std::filesystem::canonical(dir.path()).string();
    const auto write = [&](const std::string& path, const std::string& text) {
        std::ofstream(dir / path, std::ios::binary) << text;
    };
    std::filesystem::create_directories(dir / "src");
    const std::string big =
        "import { make } from './shapes';\n" + focusSource() + "export function use() {\n  return make(LIMIT);\n}\n";
    write("src/big.ts", big);
    write("src/shapes.ts", "export function make(n: number) {\n  return n;\n}\n");
    write("src/other.ts", "export const unrelated = 1;\nexport function make(n: number) {\n  return -n;\n}\n");

    const auto index = [&](SymbolTable& table, const PackLanguages& languages) {
        table = SymbolTable();
        table.root = root;
        const auto scanner = languages.newScanner();
        std::vector<std::string> paths;
        for (const char* path : {"src/big.ts", "src/shapes.ts", "src/other.ts"})
            if (auto file = scanSymbolFile(root, path, languages, *scanner)) {
                table.update(path, *file);
                paths.push_back(path);
            }
        table.setPaths(paths);
    };
    const auto ask = [&](const PackLanguages& languages, const SymbolTable& table, const std::string& text,
                         const char* site, const char* name = "make") {
        const std::size_t offset = offsetIn(text, site);
        const std::int64_t line = std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(offset), '\n');
        const std::int64_t column = static_cast<std::int64_t>(offset - (text.rfind('\n', offset - 1) + 1));
        const auto hits = SymbolDefinitions::definitions(
            table, "r", name, SymbolContext{.path = "src/big.ts", .line = line + 1, .column = column}, text, languages);
        return hits && !hits->empty() ? hits->front().path + ":" + std::to_string(hits->front().line) : "";
    };
    const char* const site = "return |make(LIMIT)";

    const struct {
        const char* label;
        std::string text;                                      // big.ts after the change
        std::vector<std::pair<std::string, std::string>> put;  // other files written
        const char* removed;
        std::string expected;
    } changes[] = {
        {"the file changed",
         "import { make } from './other';\n" + big.substr(big.find('\n') + 1),
         {},
         nullptr,
         "src/other.ts:2"},
        {"an imported file changed",
         big,
         {{"src/shapes.ts", "\n\nexport function make(n: number) {\n  return n;\n}\n"}},
         nullptr,
         "src/shapes.ts:3"},
        {"an imported file removed", big, {}, "src/shapes.ts", "src/big.ts:1"},
        // The module's own declarations are read again from the new text.
        {"a module-level declaration added",
         big.substr(0, big.find("export function use()")) + "const make = (n: number) => n;\n" +
             big.substr(big.find("export function use()")),
         {},
         nullptr,
         "src/big.ts:" +
             std::to_string(std::count(big.begin(),
                                       big.begin() + static_cast<std::ptrdiff_t>(big.find("export function use()")),
                                       '\n') +
                            1)},
    };
    for (const auto& c : changes) {
        SCOPED_TRACE(c.label);
        write("src/big.ts", big);
        write("src/shapes.ts", "export function make(n: number) {\n  return n;\n}\n");
        const PackLanguages kept;
        SymbolTable table;
        index(table, kept);
        // The first question reads part of the file; the whole tree follows.
        EXPECT_EQ(ask(kept, table, big, "this.|size + a", "size"), "src/big.ts:411");
        kept.settle();
        ASSERT_EQ(ask(kept, table, big, site), "src/shapes.ts:1");

        write("src/big.ts", c.text);
        for (const auto& [path, text] : c.put) write(path, text);
        if (c.removed) std::filesystem::remove(dir / c.removed);
        index(table, kept);
        const PackLanguages fresh;
        EXPECT_EQ(ask(kept, table, c.text, site), c.expected);
        kept.settle();
        EXPECT_EQ(ask(kept, table, c.text, site), c.expected);
        EXPECT_EQ(ask(fresh, table, c.text, site), c.expected);
        fresh.settle();
    }
}

}  // namespace
}  // namespace tolvan
