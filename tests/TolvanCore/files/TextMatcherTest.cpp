/*
 * Exercises a matcher that is built from a query and then scans one file's content for matching
 * lines. The outcome holds the listed lines with their marks, a count of further lines, and flags
 * for a skipped, timed-out or stopped scan. Plain ASCII queries have a byte needle and other
 * queries go through a regular expression engine; a randomized test holds both ways to the same
 * outcome. Columns and marks count UTF-16 units, while line numbers count line feeds. A step
 * budget and a stop token bound long scans, and lines found before the budget ran out are kept.
 */
#include "TolvanCore/files/TextMatcher.h"

#include <random>
#include <stop_token>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "TolvanCore/base/APIError.h"

namespace tolvan {
namespace {

// The flags are case-sensitive, whole word and regular expression, in that order, followed by the
// path mask. All are off here, so the text is literal and matches in either case.
TextQuery plain(std::string text) { return TextQuery{std::move(text), false, false, false, ""}; }

// The limit counts listed lines, not matches. The default is well above what the small contents
// produce.
TextMatcher::Outcome scanWith(TextQuery query, const std::string& content, std::int64_t limit = 100) {
    return TextMatcher(std::move(query)).scan(content, limit);
}

// The lines where a query matches, as "line:column".
std::vector<std::string> hitLines(TextQuery query, const std::string& content) {
    std::vector<std::string> out;
    // Line numbers start at 1 and columns at 0, so a match at the very start reads "1:0". A line
    // with several matches gives one entry.
    for (const auto& hit : scanWith(std::move(query), content).lines)
        out.push_back(std::to_string(hit.line) + ":" + std::to_string(hit.column));
    return out;
}

TEST(TextMatcher, RefusesEmptyAndBrokenQueries) {
    const struct {
        TextQuery query;
        const char* message;
    } cases[] = {
        {plain(""), "nothing to search for"},
        {TextQuery{"(", false, false, true, ""}, "not a regular expression: ("},
        // Valid alone; the whole-word wrapping quotes away its closing group.
        {TextQuery{"a\\Q", false, true, true, ""}, "not a regular expression: a\\Q"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.query.text);
        try {
            TextMatcher matcher(c.query);
            // Reached when the constructor accepts the query. Without it, a case that throws
            // nothing would pass unnoticed.
            ADD_FAILURE() << "compiled";
        } catch (const APIError& error) {
            EXPECT_EQ(error.code, "invalid");
            // The message quotes the text as typed, not the wrapped pattern that failed to
            // compile.
            EXPECT_EQ(error.message, c.message);
        }
    }
    EXPECT_NO_THROW(TextMatcher(plain("   ")));  // spaces are something to search for
    // With whole word off there is no wrapping for the open \Q to swallow, so the text refused
    // above compiles here.
    EXPECT_NO_THROW(TextMatcher(TextQuery{"a\\Q", false, false, true, ""}));
}

TEST(TextMatcher, FindsLinesByQueryKind) {
    const struct {
        const char* name;
        // Whole word asks for a word boundary at both ends. After "foo(" that takes a word
        // character next, so "foo(x" matches and "foo( x" does not.
        TextQuery query;
        // The bytes E2 84 AA are the Kelvin sign, which folds to "k" without holding an ASCII
        // letter, so comparing bytes cannot settle content beyond ASCII. The four-byte emoji is
        // two UTF-16 units, which puts the "foo" after it at column 2.
        std::string content;
        // For \Gfoo the second line is missing because the content is searched in one run: the
        // first match ends before the line feed, and the next "foo" does not start there.
        // Searching line by line would find both.
        std::vector<std::string> lines;
    } cases[] = {
        {"whole word", TextQuery{"foo", false, true, false, ""}, "foo bar\n(foo)\nfoobar\n_foo\n", {"1:0", "2:1"}},
        {"whole word ending in a non-word character",
         TextQuery{"foo(", false, true, false, ""},
         "foo( x\nfoo(x\n",
         {"2:0"}},
        {"whole word alternatives grouped", TextQuery{"ab|cd", false, true, true, ""}, "xab\ncdx\ncd\n", {"3:0"}},
        {"literal text is not a pattern", plain("a.c"), "abc\na.c\n", {"2:0"}},
        {"literal backslash and brackets", plain("\\d[1]"), "9\n\\d[1]\n", {"2:0"}},
        {"case-insensitive Unicode", plain("ärger"), "x ÄRGER\n", {"1:2"}},
        {"case-sensitive", TextQuery{"Foo", true, false, false, ""}, "foo\nFoo\n", {"2:0"}},
        {"an ASCII text also matches a letter that folds to it", plain("k"), "k\n\xE2\x84\xAA\n", {"1:0", "2:0"}},
        {"anchors match at every line", TextQuery{"^b", false, false, true, ""}, "ab\nba\nb\n", {"2:0", "3:0"}},
        {"only empty matches", TextQuery{"^", false, false, true, ""}, "a\nb\n", {}},
        {"a match tied to the last one's end", TextQuery{"\\Gfoo", true, false, true, ""}, "foo\nfoo\n", {"1:0"}},
        {"line feeds count lines, CR LF is one break", plain("x"), "a\r\nb\r\nx", {"3:0"}},
        {"a lone CR ends a line but counts no line", plain("x"), "a\rx", {"1:0"}},
        {"columns count UTF-16 units",
         plain("foo"),
         "\xF0\x9F\x98\x80"
         "foo",
         {"1:2"}},
        {"invalid bytes become one replacement each", plain("foo"), "\xff foo", {"1:2"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(hitLines(c.query, c.content), c.lines);
    }
}

TEST(TextMatcher, NeedleOnlyForPlainAsciiQueries) {
    // Without case sensitivity the needle is kept in lower case, and the content is folded when it
    // is compared.
    EXPECT_EQ(TextMatcher(plain("Foo")).needle(), "foo");
    EXPECT_EQ(TextMatcher(TextQuery{"Foo", true, false, false, ""}).needle(), "Foo");
    // A non-ASCII text or a pattern has no needle, so a caller must be ready for none.
    EXPECT_FALSE(TextMatcher(plain("\xC3\xA9")).needle());
    EXPECT_FALSE(TextMatcher(TextQuery{"foo", false, false, true, ""}).needle());

    const TextMatcher insensitive(plain("Foo"));
    EXPECT_TRUE(insensitive.mayContain("xxFOO"));
    EXPECT_TRUE(insensitive.mayContain("fOo"));
    EXPECT_FALSE(insensitive.mayContain("fo"));
    EXPECT_FALSE(insensitive.mayContain("f o o"));
    EXPECT_EQ(insensitive.scan("a\nFOO\n", 100).lines.size(), 1u);

    const TextMatcher digits(plain("1-2"));  // a first byte without case
    // The try at index 1 gets through "1-" and fails at index 3, where the real match starts. The
    // search must take that byte up again and not skip past it.
    EXPECT_TRUE(digits.mayContain("11-1-2"));
    EXPECT_FALSE(digits.mayContain("1-1-3"));
    const TextMatcher sensitive(TextQuery{"Foo", true, false, false, ""});
    EXPECT_FALSE(sensitive.mayContain("FOO foo"));
}

TEST(TextMatcher, PlainTextInAsciiFilesMatchesAsTheEngineDoes) {
    // A plain query over ASCII bytes is matched without the engine; the same
    // text as a pattern goes through the engine. Both must give the same
    // lines, columns, marks, windows and counts.
    std::mt19937 random(5);
    // Breaks, tabs and spaces are frequent on purpose: they produce short lines, lone carriage
    // returns and indentation to trim. The fixed seed makes each run repeat the same contents.
    const std::string alphabet = "aAb \n\r\t";
    for (int round = 0; round < 3000; ++round) {
        // The length runs from 0 to 399, so empty content occurs too.
        std::string content(random() % 400, ' ');
        for (char& c : content) c = alphabet[random() % alphabet.size()];
        if (round % 5 == 0) content += std::string(300, 'b') + "aa";  // a line past the window
        std::string text(1 + random() % 3, ' ');
        // Letters alone, so the text means the same when it is read as a pattern. A special
        // character would make the two matchers search for different things.
        for (char& c : text) c = "aAb"[random() % 3];
        const bool caseSensitive = round % 2 == 0;
        // One to four lines, low enough that many rounds also have to count lines beyond the
        // limit.
        const std::int64_t limit = 1 + static_cast<std::int64_t>(random() % 4);
        SCOPED_TRACE(text + " in " + content);
        const TextMatcher byNeedle(TextQuery{text, caseSensitive, false, false, ""});
        const TextMatcher byEngine(TextQuery{text, caseSensitive, false, true, ""});
        // Without a needle both matchers would use the engine, and the comparison would prove
        // nothing.
        ASSERT_TRUE(byNeedle.needle());
        ASSERT_EQ(byNeedle.scan(content, limit), byEngine.scan(content, limit));
    }
}

TEST(TextMatcher, SkipsLargeAndBinaryFiles) {
    const TextMatcher matcher(plain("x"));
    std::string limitSized(static_cast<std::size_t>(TextSearch::kMaxFileBytes), 'a');
    // The match sits in the last byte allowed, so finding it shows that a file of exactly the
    // maximum size is read to its end. One byte more and the file is skipped.
    limitSized.back() = 'x';
    EXPECT_FALSE(matcher.scan(limitSized, 100).skipped);
    EXPECT_EQ(matcher.scan(limitSized, 100).lines.size(), 1u);
    EXPECT_TRUE(matcher.scan(limitSized + "a", 100).skipped);

    // A NUL marks a file as binary when it is among the first 8000 bytes, indexes 0 to 7999. At
    // index 8000 it is just past that range.
    std::string nulAt8000(9000, 'x');
    nulAt8000[8000] = '\0';
    EXPECT_FALSE(matcher.scan(nulAt8000, 100).skipped);
    std::string nulAt7999 = nulAt8000;
    // Puts the later NUL back to a letter, so the one at 7999 is the sole cause of the skip.
    nulAt7999[8000] = 'x';
    nulAt7999[7999] = '\0';
    EXPECT_TRUE(matcher.scan(nulAt7999, 100).skipped);
}

TEST(TextMatcher, ListsUpToTheLimitAndCountsTheRest) {
    std::string content;
    for (int i = 0; i < 130; ++i) content += "a foo b foo\n";
    const auto outcome = scanWith(plain("foo"), content, 100);
    ASSERT_EQ(outcome.lines.size(), 100u);
    // 130 matching lines less the 100 listed. The second "foo" on a line adds a mark, not a line,
    // so it counts neither here nor towards the limit.
    EXPECT_EQ(outcome.more, 30);
    EXPECT_EQ(outcome.lines[99].line, 100);
    EXPECT_EQ(outcome.lines[0].marks, (std::vector<TextMark>{{2, 3}, {8, 3}}));
    // A limit of zero lists nothing but still counts.
    EXPECT_EQ(scanWith(plain("foo"), content, 0).more, 130);
    EXPECT_EQ(scanWith(plain("zzz"), content), TextMatcher::Outcome{});
}

TEST(TextMatcher, TrimsAndWindowsTheLine) {
    const auto indented = scanWith(plain("foo"), "x\n    foo bar  \r\n").lines;
    ASSERT_EQ(indented.size(), 1u);
    // The column is taken in the untrimmed line, the mark in the trimmed text, hence 4 and 0 for
    // one match. Trailing spaces stay; the line break does not.
    EXPECT_EQ(indented[0], (TextLineHit{2, 4, 3, "foo bar  ", {{0, 3}}}));

    const struct {
        std::size_t matchAt;
        std::size_t windowStart;
        std::size_t windowEnd;
    } cases[] = {{500, 460, 680}, {950, 780, 1000}, {10, 0, 220}};
    // The window is 220 units and starts 40 before the first match, held within the line. A match
    // at 500 gives 460 to 680. At 950 the window would end at 1130, so it moves back to 780 to
    // 1000. At 10 it starts at 0.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.matchAt);
        std::string line(1000, 'a');
        // Replaces three letters by three, so the line stays 1000 long and the window sums hold.
        line.replace(c.matchAt, 3, "foo");
        const auto hits = scanWith(plain("foo"), line).lines;
        ASSERT_EQ(hits.size(), 1u);
        EXPECT_EQ(hits[0].column, static_cast<std::int64_t>(c.matchAt));
        EXPECT_EQ(hits[0].text, line.substr(c.windowStart, c.windowEnd - c.windowStart));
        EXPECT_EQ(hits[0].marks, (std::vector<TextMark>{{static_cast<std::int64_t>(c.matchAt - c.windowStart), 3}}));
    }
}

TEST(TextMatcher, ClipsMarksToTheWindow) {
    // Window 0..220 of a trimmed line; marks given in whole-text positions.
    const std::u16string text(400, u'a');
    const auto hit = TextMatcher::lineHit(text, 0, 400, 7, {{10, 5}, {215, 10}, {300, 4}});
    EXPECT_EQ(hit.text.size(), 220u);
    EXPECT_EQ(hit.line, 7);
    // The mark from 215 to 225 is cut at 220 and keeps 5 units; the one at 300 lies outside and is
    // dropped.
    EXPECT_EQ(hit.marks, (std::vector<TextMark>{{10, 5}, {215, 5}}));

    // The first mark's start minus 40: a mark before it is cut to the window.
    const auto late = TextMatcher::lineHit(text, 0, 400, 1, {{100, 3}, {55, 10}});
    // The window starts at 60, so the mark at 100 moves to 40. The one from 55 to 65 loses its
    // first 5 units and starts at 0.
    EXPECT_EQ(late.marks, (std::vector<TextMark>{{40, 3}, {0, 5}}));

    // A blank line trims down to nothing, and a mark inside it must not reach past the empty text.
    EXPECT_EQ(TextMatcher::lineHit(u" \t\r\n", 0, 4, 1, {{0, 1}}).text, "");
}

TEST(TextMatcher, MatchAcrossLinesBelongsToItsFirstLine) {
    const auto hits = scanWith(TextQuery{"b\\nc|d", false, false, true, ""}, "ab\ncd\n").lines;
    ASSERT_EQ(hits.size(), 2u);
    // The length of 3 covers the whole match, line feed included, while the mark is cut to the one
    // unit that lies on this line.
    EXPECT_EQ(hits[0], (TextLineHit{1, 1, 3, "ab", {{1, 1}}}));
    // The first match already took the "c", so this line is hit by "d" at column 1.
    EXPECT_EQ(hits[1], (TextLineHit{2, 1, 1, "cd", {{1, 1}}}));
}

TEST(TextMatcher, ReportsARunOutOfTimeOrAStop) {
    // The final "!" keeps (a+)+$ from matching at the end of the run, which leaves the engine to
    // try the countless ways of splitting the letters.
    const std::string runaway = std::string(30000, 'a') + "!";
    std::string words;
    for (int i = 0; i < 20000; ++i) words += "one two three four\n";
    std::stop_source stopped;
    // Requested before any scan begins, so the stop cases need no second thread and no timing.
    stopped.request_stop();
    const struct Case {
        const char* name;
        TextQuery query;
        // Where " b!" is added, the line does contain the pattern's fixed string, so its absence
        // cannot serve to rule the line out. The "!" after the letters still makes the match fail,
        // and the engine has to backtrack.
        std::string content;
        std::int32_t timeLimit;
        // A default token has no source behind it and can never report a stop.
        std::stop_token stop;
        // Lines listed, capped at 100 by the scan below. With a budget of 1 the words still list
        // 100, since lines found before the budget ran out are not thrown away.
        std::size_t lines;
        bool timedOut;
        bool stopped;
    } cases[] = {
        {"a runaway pattern meets the limit",
         {"(a+)+$", true, false, true, ""},
         runaway,
         TextMatcher::kTimeLimit,
         {},
         0,
         true,
         false},
        {"lines before the runaway one stay",
         {"(a+)+$", true, false, true, ""},
         "aa\n" + runaway,
         TextMatcher::kTimeLimit,
         {},
         1,
         true,
         false},
        {"a runaway pattern behind a class, on a line with its string",
         {"\\w+(a+)+b!", true, false, true, ""},
         runaway + " b!",
         100,
         {},
         0,
         true,
         false},
        {"an ordinary pattern on the same line",
         {"a+!", true, false, true, ""},
         runaway,
         TextMatcher::kTimeLimit,
         {},
         1,
         false,
         false},
        // The engine counts steps, not time: a tiny budget is always used up.
        {"the limit counts the whole file", {"\\w+", true, false, true, ""}, words, 1, {}, 100, true, false},
        {"ordinary words within the limit",
         {"\\w+", true, false, true, ""},
         words,
         TextMatcher::kTimeLimit,
         {},
         100,
         false,
         false},
        // Without a limit only the stop can end this match.
        {"a stop ends a running match",
         {"(a+)+$", true, false, true, ""},
         runaway,
         0,
         stopped.get_token(),
         0,
         false,
         true},
        {"a stop ends a running match behind a class",
         {"\\w+(a+)+b!", true, false, true, ""},
         runaway + " b!",
         0,
         stopped.get_token(),
         0,
         false,
         true},
        {"a stop ends a plain scan", plain("two"), words, TextMatcher::kTimeLimit, stopped.get_token(), 0, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto outcome = TextMatcher(c.query, c.timeLimit).scan(c.content, 100, c.stop);
        EXPECT_EQ(outcome.lines.size(), c.lines);
        EXPECT_EQ(outcome.timedOut, c.timedOut);
        EXPECT_EQ(outcome.stopped, c.stopped);
    }
}

TEST(TextMatcher, MaskDecidesPaths) {
    // A comma separates the parts of a mask and "!" turns one into an exclusion. "!Tests/" applies
    // to a folder at any depth and in either case, so "src/tests/b.txt" is refused although
    // "*.txt" fits it.
    const TextMatcher matcher(TextQuery{"x", false, false, false, "*.txt, !Tests/"});
    EXPECT_TRUE(matcher.allows("a/b.txt"));
    EXPECT_FALSE(matcher.allows("src/tests/b.txt"));
    EXPECT_FALSE(matcher.allows("b.md"));
    // The star crosses slashes, so files in deeper folders fit too.
    EXPECT_TRUE(TextMatcher(TextQuery{"x", false, false, false, "src/*.ts"}).allows("src/a/b.ts"));
    // Empty parts are ignored, and a mask made of nothing else restricts no path.
    EXPECT_TRUE(TextMatcher(TextQuery{"x", false, false, false, ",,"}).allows("any"));
}

}  // namespace
}  // namespace tolvan
