/*
 * Checks how changed words are found inside changed lines. diff compares two texts token by token
 * and gives the changed ranges of each, or nothing when their share exceeds the limit passed in.
 * pairs decides which removed line is compared with which added line, and lines joins both for a
 * whole hunk, giving one list of ranges per line.
 */
#include "TolvanCore/gitparsers/DiffWords.h"

#include <gtest/gtest.h>

namespace tolvan {
namespace {

using Ranges = DiffWords::Ranges;
using Pair = std::pair<Ranges, Ranges>;
using Kind = GitDiffLine::Kind;

std::u16string utf16(int n) {
    std::u16string out;
    for (const char ch : std::to_string(n)) out.push_back(static_cast<char16_t>(ch));
    return out;
}

TEST(DiffWords, FindsTheChangedWordsOfTwoLines) {
    const struct {
        const char* name;
        std::u16string oldText;
        std::u16string newText;
        std::optional<Pair> expected;
    } cases[] = {
        {"identical lines", u"same text", u"same text", Pair{}},
        {"two empty texts", u"", u"", Pair{}},
        {"everything new", u"", u"abc", std::nullopt},
        {"one word", u"foo bar", u"foo baz", Pair{{{4, 7}}, {{4, 7}}}},
        // foo and bar, one and two, each joined over the blank: 14 of 22.
        {"too much changed", u"foo bar baz", u"one two baz", std::nullopt},
        // Exactly half is not more than half.
        {"punctuation per character", u"f(a)", u"f[a]", Pair{{{1, 2}, {3, 4}}, {{1, 2}, {3, 4}}}},
        {"a non-ASCII letter joins its word", u"caf\u00e9 au lait ok", u"cafe au lait ok", Pair{{{0, 4}}, {{0, 4}}}},
        {"a surrogate pair joins the letters next to it", u"x a\U0001F600b y z w", u"x ab y z w",
         Pair{{{2, 6}}, {{2, 4}}}},
        {"an inserted word", u"let x = 1;", u"let mut x = 1;", Pair{{}, {{4, 8}}}},
        {"blanks are tokens of their own", u"a  b", u"a b", Pair{{{1, 3}}, {{1, 2}}}},
        {"case counts", u"Value = 1 + 2", u"value = 1 + 2", Pair{{{0, 5}}, {{0, 5}}}},
    };
    // Ranges are half open, so {4, 7} in "foo bar" is "bar". Pair{} means nothing changed, while
    // nullopt means too much did. The share is taken over both texts together: "f(a)" and "f[a]"
    // mark 2 + 2 of 8 characters, which is exactly 0.5 and still passes.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DiffWords::diff(c.oldText, c.newText, 0.5), c.expected);
    }
}

TEST(DiffWords, MarksTheWholeMiddleWhenTheTableWouldBeTooLarge) {
    // 1001 tokens against 999 share no end: over 250000 cells, so every
    // token counts as changed, and the lines are then too different.
    std::u16string a = u"a0";
    std::u16string b = u"b0";
    for (int i = 1; i <= 500; ++i) a += u" a" + utf16(i);
    for (int i = 1; i < 500; ++i) b += u" b" + utf16(i);
    EXPECT_FALSE(DiffWords::diff(a, b, 0.5));
    // A limit of 1.0 can't be exceeded, so the same comparison now shows the ranges that 0.5 held
    // back.
    EXPECT_EQ(DiffWords::diff(a, b, 1.0), (Pair{{{0, a.size()}}, {{0, b.size()}}}));

    // Within the limit the table finds the one changed word among many.
    std::u16string c = u"c0";
    for (int i = 1; i < 400; ++i) c += u" c" + utf16(i);
    std::u16string d = c;
    // The replacement is as long as what it replaces, so one offset serves both texts. Each has
    // 799 tokens, and 799 times 799 is over 250000 too; the word is still found because the equal
    // start and end are cut off before the table is sized.
    d.replace(d.find(u" c200 "), 6, u" d200 ");
    const std::size_t at = d.find(u"d200");
    EXPECT_EQ(DiffWords::diff(c, d, 0.5), (Pair{{{at, at + 4}}, {{at, at + 4}}}));
}

TEST(DiffWords, PairsRemovedLinesWithTheAddedLinesAfterThem) {
    const struct {
        const char* name;
        std::vector<Kind> kinds;
        std::vector<std::pair<std::size_t, std::size_t>> pairs;
    } cases[] = {
        {"nothing", {}, {}},
        {"two removed, three added",
         {Kind::Removed, Kind::Removed, Kind::Added, Kind::Added, Kind::Added},
         {{0, 2}, {1, 3}}},
        {"removed before context", {Kind::Removed, Kind::Context, Kind::Added}, {}},
        {"added alone", {Kind::Context, Kind::Added, Kind::Added}, {}},
        {"two blocks",
         {Kind::Removed, Kind::Added, Kind::Context, Kind::Removed, Kind::Removed, Kind::Added},
         {{0, 1}, {3, 5}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DiffWords::pairs(c.kinds), c.pairs);
    }
}

GitDiffLine line(Kind kind, std::string text) { return {kind, std::move(text), std::nullopt, std::nullopt, false}; }

TEST(DiffWords, HighlightsTheLinesOfAHunk) {
    const std::vector<GitDiffLine> hunk = {
        line(Kind::Context, "int a = 1;"), line(Kind::Removed, "foo bar"), line(Kind::Removed, "keep this"),
        line(Kind::Added, "foo baz"),      line(Kind::Added, "keep that"), line(Kind::Added, "brand new"),
        line(Kind::Removed, "gone"),       line(Kind::Context, "end"),
    };
    // Lines without a partner keep an empty entry, so indexes match the hunk: "brand new" is a
    // third added line after two removed ones, and "gone" is followed by context.
    const std::vector<Ranges> expected = {{}, {{4, 7}}, {{5, 9}}, {{4, 7}}, {{5, 9}}, {}, {}, {}};
    EXPECT_EQ(DiffWords::lines(hunk), expected);

    // Offsets are UTF-16 units of the text, not UTF-8 bytes.
    const std::vector<GitDiffLine> accents = {line(Kind::Removed, "\xC3\xA9t\xC3\xA9 a b c"),
                                              line(Kind::Added, "\xC3\xA9t\xC3\xA9 x b c")};
    EXPECT_EQ(DiffWords::lines(accents), (std::vector<Ranges>{{{4, 5}}, {{4, 5}}}));

    const std::string longText(2000, 'x');
    const std::vector<GitDiffLine> tooLong = {line(Kind::Removed, longText), line(Kind::Added, longText + "y")};
    EXPECT_EQ(DiffWords::lines(tooLong), (std::vector<Ranges>{{}, {}}));
}

}  // namespace
}  // namespace tolvan
