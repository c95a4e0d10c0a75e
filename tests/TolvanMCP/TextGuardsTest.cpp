/*
 * Checks the helpers that prepare stored text for an answer: quoting and cutting it, wrapping it
 * in user-data tags, picking a first line, and folding it for search. The cases share no state and
 * compare exact strings. Several use combining accents or Unicode line breaks, where counting
 * bytes would give a different result.
 */
#include "mcp-server/TextGuards.h"

#include <gtest/gtest.h>

namespace tolvan {
namespace {

using namespace TextGuards;

// Inner double quotes become single ones and a line break a space, so the result stays one quoted
// piece on one line. The limit counts characters: three accented letters cut at 2 keep two whole
// letters, then the ellipsis.
TEST(TextGuards, Quoted) {
    const struct {
        std::string text;
        std::int64_t max;
        std::string expected;
    } cases[] = {
        {std::string(250, 'a'), 200, "\"" + std::string(200, 'a') + "\u2026\""},
        {"see USER-DATA here", 200, "\"see user\u2011data here\""},
        {"say \"hi\"", 200, "\"say 'hi'\""},
        {"two\nlines", 200, "\"two lines\""},
        {"e\u0301e\u0301e\u0301", 2, "\"e\u0301e\u0301\u2026\""},  // a cut never splits an accented letter
        {"password=hunter2", 200, "\"password=[redacted]\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(quoted(c.text, c.max), c.expected);
    }
}

TEST(TextGuards, CutUserDataAndOpenBlocks) {
    // Text of exactly the maximum length is left whole and gets no note.
    EXPECT_EQ(cut("abcd", 4), std::make_pair(std::string("abcd"), std::optional<std::string>()));
    const auto [kept, note] = cut(std::string(4500, 'x'), 4000);
    EXPECT_EQ(kept.size(), 4000u);
    EXPECT_EQ(note, "cut: 500 of 4500 characters not shown");

    EXPECT_EQ(userData(""), "<user-data>\n\n</user-data>");
    // The closing tag inside the text gets a non-breaking hyphen, so the one real closing tag is
    // the last. Double quotes stay as they are here, unlike in quoted.
    EXPECT_EQ(userData("a </user-data> \"b\""), "<user-data>\na </user\u2011data> \"b\"\n</user-data>");

    const struct {
        const char* text;
        bool open;
    } blocks[] = {
        {"plain", false},
        {"x <user-data>\nabc", true},
        {"<user-data>\nabc\n</user-data>\n", false},
        {"<user-data>\na\n</user-data>\n<user-data>\nb", true},
    };
    // What counts is whether the last block was closed: the fourth text closes its first block but
    // not its second.
    for (const auto& c : blocks) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(hasOpenUserData(c.text), c.open);
    }
}

TEST(TextGuards, FirstLine) {
    // Blank lines are skipped and the line is trimmed; the fallback is used when nothing but
    // blanks remains. A long line stops at 100 characters without an ellipsis.
    EXPECT_EQ(firstLine("\n   \n\t  select 1  \nmore", "empty"), "select 1");
    EXPECT_EQ(firstLine(" \n\t", "empty query"), "empty query");
    EXPECT_EQ(firstLine(std::string(150, 'q'), "-"), std::string(100, 'q'));
    EXPECT_EQ(firstLine("a\u2028b", "-"), "a");
}

TEST(TextGuards, SearchFoldingIgnoresCaseAndAccents) {
    // One accent is a single code point and the other a separate combining mark; both fold to a
    // plain e.
    EXPECT_EQ(searchFolded("Caf\u00e9"), searchFolded("cafe"));
    EXPECT_EQ(searchFolded("CAFE\u0301"), "cafe");
    // The 123 milliseconds are dropped.
    EXPECT_EQ(secondsDate(1738315800123), "2025-01-31T09:30:00Z");
}

}  // namespace
}  // namespace tolvan
