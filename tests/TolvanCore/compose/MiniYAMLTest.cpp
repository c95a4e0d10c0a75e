#include "TolvanCore/compose/MiniYAML.h"

#include <ostream>
#include <string>

#include <gtest/gtest.h>

namespace tolvan {

// Failures show the value as YAML-like text.
void PrintTo(const YAMLValue& v, std::ostream* os) {
    switch (v.kind) {
        case YAMLValue::Kind::Null: *os << "null"; break;
        case YAMLValue::Kind::String: *os << '"' << v.text << '"'; break;
        case YAMLValue::Kind::List:
            *os << '[';
            for (const auto& item : v.items) {
                PrintTo(item, os);
                *os << ", ";
            }
            *os << ']';
            break;
        case YAMLValue::Kind::Map:
            *os << '{';
            for (const auto& e : v.entries) {
                *os << e.key << ": ";
                PrintTo(e.value, os);
                *os << ", ";
            }
            *os << '}';
            break;
    }
}

namespace {

YAMLValue s(std::string text) { return YAMLValue::string(std::move(text)); }
YAMLValue l(std::vector<YAMLValue> items) { return YAMLValue::list(std::move(items)); }
YAMLValue m(std::vector<YAMLEntry> entries) { return YAMLValue::map(std::move(entries)); }
const YAMLValue null = YAMLValue::null();

TEST(MiniYAML, ReadsTheDocumentedSubset) {
    const struct {
        const char* name;
        std::string text;
        YAMLValue value;
    } cases[] = {
        {"empty", "", null},
        {"blank lines and comments", "\n  \n# only a comment\n", null},
        {"only a start marker", "---\n", null},
        {"nested maps", "name: app\nservices:\n  web:\n    image: nginx\n",
         m({{"name", s("app")}, {"services", m({{"web", m({{"image", s("nginx")}})}})}})},
        {"scalars stay text", "port: 8080\ndebug: true\nratio: 1.5\n",
         m({{"port", s("8080")}, {"debug", s("true")}, {"ratio", s("1.5")}})},
        {"null forms",
         "a: ~\nb: null\nc: NULL\nd: Null\ne:", m({{"a", null}, {"b", null}, {"c", null}, {"d", null}, {"e", null}})},
        {"empty quotes are text", "x: \"\"", m({{"x", s("")}})},
        {"colon inside a word", "image: redis:7", m({{"image", s("redis:7")}})},
        {"a scalar line alone", "a:b", s("a:b")},
        {"double-quoted escapes", R"(x: "a\nb\"c\\d\te")", m({{"x", s("a\nb\"c\\d\te")}})},
        {"single-quoted quote", "x: 'it''s'", m({{"x", s("it's")}})},
        {"an unclosed quote is plain text", "x: \"open", m({{"x", s("\"open")}})},
        {"comments", "k: v # note\nw: a#b\nq: \"x #y\"", m({{"k", s("v")}, {"w", s("a#b")}, {"q", s("x #y")}})},
        {"sequence at its key's indentation", "ports:\n- 80:80\n", m({{"ports", l({s("80:80")})}})},
        {"map items in a sequence", "- name: a\n  image: b\n", l({m({{"name", s("a")}, {"image", s("b")}})})},
        {"a sequence inside a sequence", "- - x\n  - y\n", l({l({s("x"), s("y")})})},
        {"empty item takes the deeper block", "-\n  a: 1\n- \n", l({m({{"a", s("1")}}), null})},
        {"merge key, explicit key wins", "base: &b\n  a: 1\n  c: 3\nweb:\n  <<: *b\n  a: 2\n",
         m({{"base", m({{"a", s("1")}, {"c", s("3")}})}, {"web", m({{"c", s("3")}, {"a", s("2")}})}})},
        {"merge of two anchors, the later wins", "x: &x {k: 1}\ny: &y {k: 2}\nz:\n  <<: [*x, *y]\n",
         m({{"x", m({{"k", s("1")}})}, {"y", m({{"k", s("2")}})}, {"z", m({{"k", s("2")}})}})},
        {"a repeated key keeps its last value at its last place", "a: 1\nb: 2\na: 3\n",
         m({{"b", s("2")}, {"a", s("3")}})},
        {"literal block", "cmd: |\n  one\n  two\nnext: x\n", m({{"cmd", s("one\ntwo\n")}, {"next", s("x")}})},
        {"literal block, strip", "cmd: |-\n  one\n  two\n", m({{"cmd", s("one\ntwo")}})},
        {"literal block, keep (the text ends in two blank lines)", "cmd: |+\n  one\n  two\n\n",
         m({{"cmd", s("one\ntwo\n\n")}})},
        {"folded block", "cmd: >\n  one\n  two\n", m({{"cmd", s("one two\n")}})},
        {"block keeps deeper indentation and #", "cmd: |\n  a\n    # b\n", m({{"cmd", s("a\n  # b\n")}})},
        {"flow continued over lines", "ports: [80, 443,\n  8080]\n", m({{"ports", l({s("80"), s("443"), s("8080")})}})},
        {"flow map with a bare key", "x: {a, b: 1}", m({{"x", m({{"a", null}, {"b", s("1")}})}})},
        {"flow key keeps colons without a space", "x: {a:b}", m({{"x", m({{"a:b", null}})}})},
        {"undefined alias in flow stays text", "x: [*nope]", m({{"x", l({s("*nope")})}})},
        {"anchor and tag", "a: &x !tag v\nb: *x\n", m({{"a", s("v")}, {"b", s("v")}})},
        {"start marker with content", "--- {a: 1}\n", m({{"a", s("1")}})},
        {"a second document is ignored", "a: 1\n---\nb: 2\n", m({{"a", s("1")}})},
        {"deeper line after a complete value is left unread", "key: 1\n  other: 2\n", m({{"key", s("1")}})},
        {"CRLF lines", "a: 1\r\nb: 2\r\n", m({{"a", s("1")}, {"b", s("2")}})},
        {"an apostrophe opens a stretch for the continuation scan", "x: [don't, y]\nz: w'\n",
         m({{"x", l({s("don't"), s("y")})}})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(MiniYAML::parse(c.text), c.value);
    }
}

TEST(MiniYAML, FaultsCarryTheirLineAndMessage) {
    std::string deep;
    for (int i = 0; i < 65; ++i) deep += std::string(static_cast<std::size_t>(i), ' ') + "k:\n";
    // The map around the flow text is a level of its own.
    std::string flowDeep = "x: " + std::string(64, '[') + std::string(64, ']');
    const struct {
        const char* name;
        std::string text;
        int line;
        std::string message;
    } cases[] = {
        {"not a key line in a mapping", "x: 1\na:b\n", 2, "expected `key: value`"},
        {"alias after a key", "x: *nope\n", 1, "no anchor nope"},
        {"alias alone on its line", "x:\n  *nope\n", 2, "no anchor *nope"},
        {"flow on lines of its own", "ports:\n  [80, 443,\n  8080]\n", 2, "an unclosed ["},
        {"unclosed flow map", "x: {a: 1", 1, "an unclosed {"},
        {"unclosed quote in flow", "x: [\"a]", 1, "an unclosed quote"},
        {"wrong closer in a list", "x: [a }", 1, "an unclosed ["},
        {"65 nested block levels", deep, 65, "nested over 64 levels deep"},
        {"65 levels with flow text", flowDeep, 1, "nested over 64 levels deep"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            MiniYAML::parse(c.text);
            ADD_FAILURE() << "parsed";
        } catch (const MiniYAML::Failure& f) {
            EXPECT_EQ(f.line(), c.line);
            EXPECT_EQ(f.message(), c.message);
            EXPECT_EQ(f.description(), "line " + std::to_string(c.line) + ": " + c.message);
        }
    }
}

TEST(MiniYAML, SixtyFourLevelsAreRead) {
    std::string text;
    for (int i = 0; i < 63; ++i) text += std::string(static_cast<std::size_t>(i), ' ') + "k:\n";
    text += std::string(63, ' ') + "k: v\n";
    const YAMLValue* v = nullptr;
    const YAMLValue doc = MiniYAML::parse(text);
    v = &doc;
    for (int i = 0; i < 64; ++i) v = v->lookup("k");
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(*v, s("v"));
    EXPECT_NO_THROW(MiniYAML::parse("x: " + std::string(63, '[') + std::string(63, ']')));
}

TEST(MiniYAML, FlowTextOverLinesIsBounded) {
    std::string text = "x: [a,\n";
    const std::string line = "  " + std::string(1000, 'b') + ",\n";
    while (text.size() < MiniYAML::kMaxFlowBytes + 2000) text += line;
    try {
        MiniYAML::parse(text);
        ADD_FAILURE() << "parsed";
    } catch (const MiniYAML::Failure& f) {
        EXPECT_EQ(f.line(), 1);
        EXPECT_EQ(f.message(), "a [ or { over 64 KB");
    }
}

// A few lines whose aliases multiply: without a bound they would expand to
// 10^9 nodes.
TEST(MiniYAML, AliasExpansionIsBounded) {
    std::string bomb = "a: &a [x, x, x, x, x, x, x, x, x, x]\n";
    const char* names = "abcdefghij";
    for (int i = 1; i < 9; ++i) {
        const std::string prev(1, names[i - 1]);
        const std::string name(1, names[i]);
        bomb += name + ": &" + name + " [";
        for (int k = 0; k < 10; ++k) bomb += (k ? ", *" : "*") + prev;
        bomb += "]\n";
    }
    try {
        MiniYAML::parse(bomb);
        ADD_FAILURE() << "parsed";
    } catch (const MiniYAML::Failure& f) {
        EXPECT_EQ(f.message(), "aliases expand to over 100000 nodes");
        EXPECT_GE(f.line(), 4);
    }

    // Block aliases and merge keys count too.
    std::string merges = "base: &base\n";
    for (int k = 0; k < 30; ++k) merges += "  k" + std::to_string(k) + ": v\n";
    for (int i = 0; i < 4000; ++i) merges += "s" + std::to_string(i) + ":\n  <<: *base\n";
    EXPECT_THROW(MiniYAML::parse(merges), MiniYAML::Failure);

    // Ordinary reuse stays well inside the budget.
    std::string shared = "x-env: &env\n  A: 1\n  B: 2\nservices:\n";
    for (int i = 0; i < 100; ++i) shared += "  s" + std::to_string(i) + ":\n    environment: *env\n";
    const YAMLValue doc = MiniYAML::parse(shared);
    EXPECT_EQ(doc.lookup("services")->entries.size(), 100u);
}

TEST(MiniYAML, LinesKeepIndentRawAndNumbers) {
    const auto lines = MiniYAML::lines("a: 1 # c\n\t b: 'x # y'\r\n");
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], (MiniYAML::Line{0, "a: 1", 1, "a: 1 # c"}));
    EXPECT_EQ(lines[1], (MiniYAML::Line{2, "b: 'x # y'", 2, "\t b: 'x # y'"}));
    EXPECT_EQ(lines[2], (MiniYAML::Line{0, "", 3, ""}));
}

TEST(YAMLValue, LookupFindsTheLastEntryOfAMapOnly) {
    const YAMLValue v = m({{"a", s("1")}, {"a", s("2")}});
    EXPECT_EQ(*v.lookup("a"), s("2"));
    EXPECT_EQ(v.lookup("b"), nullptr);
    EXPECT_EQ(s("a").lookup("a"), nullptr);
    EXPECT_EQ(l({}).lookup("a"), nullptr);
}

}  // namespace
}  // namespace tolvan
