/*
 * Checks a table of line starts and lengths, built from a whole UTF-16 text or updated after an
 * edit. A full build serves as the reference: after each update the table must equal one built
 * anew from the changed text.
 */
#include "TolvanCore/text/LineLengths.h"

#include <random>

#include <gtest/gtest.h>

namespace tolvan {
namespace {

using Offsets = std::vector<std::int64_t>;

// Lengths leave out the terminator but starts count it: in "abc\r\nd" the first line has length 3
// and the second starts at 5. A text ending in a terminator has one more, empty line.
TEST(LineLengths, BuildsTheTableOfAText) {
    const struct {
        const char* name;
        std::u16string text;
        Offsets starts;
        Offsets lengths;
        std::int64_t longest;
    } cases[] = {
        {"empty", u"", {0}, {0}, 0},
        {"two lines", u"ab\ncd", {0, 3}, {2, 2}, 2},
        {"final line feed adds a line", u"ab\ncd\n", {0, 3, 6}, {2, 2, 0}, 2},
        {"crlf is one terminator", u"abc\r\nd", {0, 5}, {3, 1}, 3},
        {"lone cr and unicode separators", u"a\rb\u0085c\u2028d\u2029", {0, 2, 4, 6, 8}, {1, 1, 1, 1, 0}, 1},
        {"lf cr is two terminators", u"a\n\rb", {0, 2, 3}, {1, 0, 1}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const LineLengths table(c.text);
        EXPECT_EQ(table.starts, c.starts);
        EXPECT_EQ(table.lengths, c.lengths);
        EXPECT_EQ(table.longest, c.longest);
        EXPECT_EQ(table.total, static_cast<std::int64_t>(c.text.size()));
        EXPECT_TRUE(table.built);
    }
    EXPECT_EQ(LineLengths(), (LineLengths{}));
    // A default table is not built, unlike the table of an empty text, which has one line of
    // length 0.
    EXPECT_FALSE(LineLengths().built);
}

// Applies one replacement to `text` and to `table`, then compares with a whole build.
void edit(std::u16string& text, LineLengths& table, std::size_t at, std::size_t removed, std::u16string inserted) {
    // The text changes first because update() is given the new text. The range covers the inserted
    // part in that text and the last argument is the change in length: removing one unit at 3
    // passes {3, 0} and -1.
    text.replace(at, removed, inserted);
    table.update(text, TextRange{static_cast<std::int64_t>(at), static_cast<std::int64_t>(inserted.size())},
                 static_cast<std::int64_t>(inserted.size()) - static_cast<std::int64_t>(removed));
    EXPECT_EQ(table, LineLengths(text));
}

TEST(LineLengths, UpdatesMatchAWholeBuild) {
    std::u16string text = u"ab\r\ncd\n";
    LineLengths table(text);
    edit(text, table, 3, 1, u"");    // remove the LF of CR LF: the CR alone ends the line
    edit(text, table, 3, 0, u"\n");  // typing LF right after that CR merges them again
    EXPECT_EQ(table.starts, (Offsets{0, 4, 7}));

    std::u16string lines = u"longest line\nshort\nmid line\n";
    LineLengths t(lines);
    edit(lines, t, 13, 2, u"");  // shortening another line keeps longest
    EXPECT_EQ(t.longest, 12);
    edit(lines, t, 0, 13, u"");  // deleting the longest line recomputes it
    EXPECT_EQ(t.longest, 8);

    LineLengths missed(lines);
    lines += u"more\n";
    missed.update(lines, TextRange{0, 0}, 0);  // the table missed an edit: whole build
    EXPECT_EQ(missed, LineLengths(lines));

    // The fixed seed repeats the same edits on each run with the same standard library.
    std::mt19937 rng(11);
    const std::u16string pieces[] = {u"\n", u"\r", u"\r\n", u"x", u"yy", u"\u2028", u""};
    std::u16string random = u"one\ntwo\r\nthree";
    LineLengths r(random);
    // Stops at the first failure, since later edits would start from a table that is already
    // wrong.
    for (int round = 0; round < 500 && !testing::Test::HasFailure(); ++round) {
        const std::size_t at = std::uniform_int_distribution<std::size_t>(0, random.size())(rng);
        // Limited to what is left of the text, because the change in length is computed from this
        // number and must match what replace() really removes.
        const std::size_t removed = std::min(random.size() - at, std::uniform_int_distribution<std::size_t>(0, 3)(rng));
        edit(random, r, at, removed, pieces[std::uniform_int_distribution<std::size_t>(0, 6)(rng)]);
    }
}

}  // namespace
}  // namespace tolvan
