#include "TolvanCore/files/RegexLiterals.h"

#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "TolvanCore/files/TextMatcher.h"

namespace tolvan {
namespace {

using Strings = std::vector<std::string>;

TEST(RegexLiterals, ReadsWhatEveryMatchHolds) {
    const struct {
        const char* pattern;
        bool caseless;
        Strings anyOf;
        bool withinLine;
    } cases[] = {
        {R"(\w+_probe\(struct platform_device)", false, {"_probe(struct platform_device"}, true},
        {"foo|bar", false, {"bar", "foo"}, true},
        {"x(?:hello|world)y", false, {"hello", "world"}, true},
        {"(?<name>hello|world)+", false, {"hello", "world"}, true},
        {"(?>abc)", false, {"abc"}, true},
        // A branch that holds nothing known leaves the choice unknown.
        {"foo|\\d", false, {}, true},
        {"foo|", false, {}, true},
        // A count after a character takes it alone: the run before it stays.
        {"abc+d", false, {"abc"}, true},
        {"abc?d", false, {"ab"}, true},
        {"abc*", false, {"ab"}, true},
        {"xy{2,}z", false, {"xy"}, true},
        {"(hello)?world", false, {"world"}, true},
        {"(hello){0,3}world", false, {"world"}, true},
        {"(hello){2}w", false, {"hello"}, true},
        // Quoted text is plain, escaped punctuation stands for itself.
        {R"(\Qa.b(\E+c)", false, {"a.b("}, true},
        {R"(\$\{name\})", false, {"${name}"}, true},
        {"FOO[A-Z]Bar", true, {"foo"}, true},
        {"FOO[A-Z]Bar", false, {"FOO"}, true},
        // What a look-around sees is no part of the match.
        {"(?<=prefix)bar", false, {"bar"}, true},
        {"bar(?=suffix)", false, {"bar"}, true},
        {"(?#a comment)bar", false, {"bar"}, true},
        // A match that may take in a line terminator.
        {"foo\\s+bar", false, {"foo"}, false},
        {"^\\s*#include", false, {"#include"}, false},
        {"[^a]foo", false, {"foo"}, false},
        {"foo\\nbar", false, {"foo"}, false},
        {"foo[\\s]bar", false, {"foo"}, false},
        {"foo[[:alpha:]]bar", false, {"foo"}, false},
        {"foo\\p{L}bar", false, {"foo"}, false},
        {"foo\\Rbar", false, {"foo"}, false},
        {"[a-z_]+foo", false, {"foo"}, true},
        {"caf\xc3\xa9", false, {"caf"}, false},
        {"\\bfoo\\b.*bar", false, {"foo"}, true},
        // Syntax the reading does not follow: nothing is known.
        {"(?i)foo", false, {}, true},
        {"(?s)foo.bar", false, {}, true},
        {"(?x) f o o", false, {}, true},
        {"(foo)\\1", false, {}, true},
        {"\\Gfoo", false, {}, true},
        {"\\x41bc", false, {}, true},
        {"\\u0041bc", false, {}, true},
        {"\\N{LATIN SMALL LETTER A}bc", false, {}, true},
        {"\\0101bc", false, {}, true},
        {"[]a]bc", false, {}, true},
        {"[\\Q]\\E]bc", false, {}, true},
        {"abc)", false, {}, true},
        {"{2}abc", false, {}, true},
        {"abc}", false, {}, true},
        {"ab{x}", false, {}, true},
        {"ab**", false, {}, true},
        {"", false, {}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pattern);
        const RegexLiterals read = regexLiterals(c.pattern, c.caseless);
        EXPECT_EQ(read.anyOf, c.anyOf);
        // Whether a match stays in its line matters only with strings to look for.
        if (!c.anyOf.empty()) {
            EXPECT_EQ(read.withinLine, c.withinLine);
        }
    }
}

TEST(RegexLiterals, ReadsTheClassThatBeginsEveryMatch) {
    const struct {
        const char* pattern;
        const char* leadingClass;
        bool required;
    } cases[] = {
        {R"(\w+_probe\(struct)", "\\w", true},
        {R"(\w*_probe)", "\\w", false},
        {R"(\w+?x)", "\\w", true},
        {R"(\w++x)", "\\w", true},
        {R"(\w{2,}x)", "\\w", true},
        {R"(\w{0,}x)", "\\w", false},
        {R"(\S+x)", "\\S", true},
        {R"(\d+x)", "\\d", true},
        {R"(\s+x)", "\\s", true},
        {".*x", ".", false},
        {"[a-z_]+x", "[a-z_]", true},
        {R"([^\s(]+x)", R"([^\s(])", true},
        {R"([\w\-.]+x)", R"([\w\-.])", true},
        {R"(\w+(foo|bar))", "\\w", true},
        // A count with an end, or none at all: the class may not repeat back.
        {R"(\w{2,5}x)", "", false},
        {R"(\w{3}x)", "", false},
        {R"(\w?x)", "", false},
        {R"(\wx)", "", false},
        // An alternative at the top may start elsewhere.
        {R"(\w+x|y)", "", false},
        {R"(y|\w+x)", "", false},
        // Not first, or not a class of single characters.
        {R"(\b\w+x)", "", false},
        {R"((\w+)x)", "", false},
        {R"(a+x)", "", false},
        {R"(\X+x)", "", false},
        {R"(\R+x)", "", false},
        {R"(\p{L}+x)", "", false},
        {R"(\Q\w\E+x)", "", false},
        {"[[:alpha:]]+x", "", false},
        {R"([\p{L}_]+x)", "", false},
        {R"([\x41-\x5a]+x)", "", false},
        {"[\xc3\x9f]+x", "", false},
        {"[{ab}]+x", "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pattern);
        const RegexLiterals read = regexLiterals(c.pattern, false);
        EXPECT_EQ(read.leadingClass, c.leadingClass);
        if (*c.leadingClass != '\0') {
            EXPECT_EQ(read.leadingRequired, c.required);
        }
    }
}

TEST(RegexLiterals, DeepAndBroadPatternsAreReadWithinBounds) {
    std::string deep = "a";
    for (int i = 0; i < 10; ++i) deep = "(" + deep + ")";
    EXPECT_EQ(regexLiterals(deep, false).anyOf, Strings{"a"});
    std::string deeper = "a";
    for (int i = 0; i < 5000; ++i) deeper = "(?:" + deeper + ")";
    EXPECT_TRUE(regexLiterals(deeper, false).anyOf.empty());
    std::string broad = "w0";
    for (int i = 1; i < 16; ++i) broad += "|w" + std::to_string(i);
    EXPECT_EQ(regexLiterals(broad, false).anyOf.size(), 16u);
    EXPECT_TRUE(regexLiterals(broad + "|w16", false).anyOf.empty());
}

// The scan with the strings read against the scan of the same expression
// made unreadable by a part that matches nothing zero times: the engine
// then reads every file whole, as before the strings were read.
TEST(RegexLiterals, ScansFindWhatTheEngineAloneFinds) {
    const std::string text =
        "int foo_probe(struct platform_device *pdev)\n"
        "  bar_probe(struct platform_device *d); foo_probe(struct platform_device *e)\n"
        "prefix bar\r\n"
        "\r\n"
        "barbar bar\n"
        "FOO Foo foo k K\n"
        "line without the word\n"
        " bar at the end";
    const std::string nonAscii =
        "na\xc3\xafve bar STRASSE stra\xc3\x9f"
        "e \xe2\x84\xaa"
        "elvin kelvin\n";
    const struct {
        const char* pattern;
        bool caseSensitive;
    } patterns[] = {
        {R"(\w+_probe\(struct platform_device)", true},
        {"^bar", true},
        {"bar$", true},
        {"(?<=^ )bar", true},
        {"(?<=prefix )bar", true},
        {"\\bbar\\b", true},
        {"(bar)+", true},
        {"foo|bar", true},
        {"foo", false},
        {"kelvin", false},
        {"strasse", false},
        {"k\\b", false},
        {"bar\\s+bar", true},
        {"end\\z", true},
        {"bar\\z", true},
        {"(?<=\\n)bar", true},
        {"bar(?=\\r)", true},
        {"bar(?= at)", true},
    };
    for (const auto& p : patterns) {
        for (const std::string& content : {text, nonAscii, text + nonAscii}) {
            SCOPED_TRACE(std::string(p.pattern) + " over " + content.substr(0, 12));
            const TextQuery query{p.pattern, p.caseSensitive, false, true, ""};
            TextQuery unread = query;
            unread.text += "(?:\\x{41}){0}";
            const TextMatcher matcher(query);
            ASSERT_FALSE(matcher.literals().anyOf.empty());
            ASSERT_TRUE(TextMatcher(unread).literals().anyOf.empty());
            for (const std::int64_t limit : {1, 100}) {
                EXPECT_EQ(matcher.scan(content, limit), TextMatcher(unread).scan(content, limit));
            }
        }
    }
}

// Random texts of pieces that test the search's seams: line ends of every
// kind (and Unicode's separators, which are no line feed), characters of
// two, three and four bytes (a pair of UTF-16 units), bytes that are no
// UTF-8, letters that fold onto ASCII ones, and words that run into the
// strings. Each pattern is scanned as read and made unreadable.
TEST(RegexLiterals, ScansOfAnyTextFindWhatTheEngineAloneFinds) {
    const std::vector<std::string> pieces = {
        "foo",
        "bar",
        "_bar",
        "Bar",
        "x",
        "9",
        " ",
        "(",
        "\t",
        "\n",
        "\n",
        "\r\n",
        "\r",
        "\f",
        "\xc3\xa9",          // é
        "\xf0\x9f\x98\x80",  // an emoji, two UTF-16 units
        "\xc2\x85",          // next line
        "\xe2\x80\xa8",      // line separator
        "\xe2\x84\xaa",      // Kelvin sign
        "\xc5\xbf",          // long s
        "\xff",
        "\xe2\x82",  // no UTF-8
    };
    const struct {
        const char* pattern;
        bool caseSensitive;
    } patterns[] = {
        {R"(\w+bar)", true},       {R"(\w*bar)", true},       {R"(\w+?bar)", true},   {R"(\w++bar)", true},
        {R"(\w{2,}bar)", true},    {R"(\S+bar)", true},       {R"(\S*bar\w*)", true}, {".+bar", true},
        {".*?bar", true},          {"[a-z_]+bar", true},      {"[a-z]+bar", false},   {R"(\w+BAR)", false},
        {R"([^\s(]+bar)", true},   {R"(\w+(bar|foo))", true}, {R"(\w+x|bar)", true},  {R"(\w+\bbar)", true},
        {R"(\w+(?<=o)bar)", true}, {R"(\w+bar$)", true},      {R"(^\w+bar)", true},   {R"(\bbar\b)", true},
        {R"((?<=\W)bar)", true},   {R"(bar(?=\r))", true},    {"foo.bar", true},      {"bar", false},
        {R"(\d+\w*bar)", true},
    };
    std::mt19937 random(11);
    std::vector<std::string> contents;
    for (int round = 0; round < 400; ++round) {
        std::string content;
        for (std::size_t n = random() % 40; n > 0; --n) content += pieces[random() % pieces.size()];
        contents.push_back(std::move(content));
    }
    for (const auto& p : patterns) {
        const TextQuery query{p.pattern, p.caseSensitive, false, true, ""};
        TextQuery unread = query;
        unread.text += "(?:\\x{41}){0}";
        const TextMatcher matcher(query);
        const TextMatcher alone(unread);
        ASSERT_FALSE(matcher.literals().anyOf.empty()) << p.pattern;
        ASSERT_TRUE(alone.literals().anyOf.empty()) << p.pattern;
        for (const std::string& content : contents) {
            SCOPED_TRACE(std::string(p.pattern) + " over " + ::testing::PrintToString(content));
            for (const std::int64_t limit : {1, 100})
                ASSERT_EQ(matcher.scan(content, limit), alone.scan(content, limit));
        }
    }
}

TEST(RegexLiterals, AFileWithoutTheStringsIsPassedOver) {
    const TextMatcher matcher(TextQuery{R"(\w+_probe\()", true, false, true, ""});
    EXPECT_FALSE(matcher.mayContain("int main(void) { return 0; }\n"));
    EXPECT_TRUE(matcher.mayContain("static int x_probe(void)\n"));
    // Caseless, text outside ASCII may fold onto the string's letters.
    const TextMatcher caseless(TextQuery{"strasse\\w*", false, false, true, ""});
    EXPECT_FALSE(caseless.mayContain("plain ascii\n"));
    EXPECT_TRUE(
        caseless.mayContain("stra\xc3\x9f"
                            "e\n"));
    EXPECT_EQ(caseless
                  .scan("stra\xc3\x9f"
                        "e\n",
                        10)
                  .lines.size(),
              1u);
}

}  // namespace
}  // namespace tolvan
