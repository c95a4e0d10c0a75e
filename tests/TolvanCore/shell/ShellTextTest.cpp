/*
 * Checks ShellText, which turns raw terminal output into plain lines, and the wording of
 * ShellStatus::summary. clean does the full work of removing control characters and escape
 * sequences and repairing UTF-8, while the other functions are tests that find text needing none
 * of it. isPlain and countShortPlainLines may decline text that is fine, but a yes or a count has
 * to be right.
 */
#include "TolvanCore/shell/ShellText.h"

#include <algorithm>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "TolvanCore/shell/ShellStatus.h"

namespace tolvan {
namespace {

TEST(ShellText, CleansLinesAsATerminalShowsThem) {
    const std::string esc = "\x1b";
    // A charset escape takes the one byte after "(", whatever it is. If that is the first byte of
    // a two-byte character, the second is left alone and becomes U+FFFD, so the repair has to see
    // the text as it is after the escapes are gone.
    const struct Case {
        const char* name;
        std::string line;
        std::string cleaned;
    } cases[] = {
        {"plain text stays", "make: *** [all] Error 2", "make: *** [all] Error 2"},
        {"progress redraws keep the last", "a\rb\rdone", "done"},
        {"a return clears, it does not overwrite", "abcdef\rxy", "xy"},
        {"a final return is dropped", "done\r", "done"},
        {"backspace removes a character", "ab\bc", "ac"},
        {"backspace removes a whole two-byte character", "\xc3\xa9\b", ""},
        {"backspace at the start does nothing", "\bok", "ok"},
        {"colours go", "x" + esc + "[1;31mred" + esc + "[0m", "xred"},
        {"a title ended by BEL goes", esc + "]0;title\arest", "rest"},
        {"a title ended by ESC backslash goes", esc + "]0;title" + esc + "\\rest", "rest"},
        {"an ESC inside a string is part of it", esc + "]0;a" + esc + "b\arest", "rest"},
        {"an unterminated string drops the rest", esc + "]0;title rest", ""},
        {"a charset selection goes", esc + "(Btext", "text"},
        {"a two-character escape goes", esc + "7text", "text"},
        {"a reset goes", esc + "ctext", "text"},
        {"a lone ESC at the end", "abc" + esc, "abc"},
        {"an unfinished control sequence", "abc" + esc + "[12", "abc"},
        {"tab stays, BEL, form feed and DEL go", "a\tb\a\fc\x7f", "a\tbc"},
        {"a character cut by a charset escape is repaired", esc + "(\xc3\xa9x", "\xef\xbf\xbdx"},
        {"invalid bytes without control characters are repaired", "ok\xff", "ok\xef\xbf\xbd"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ShellText::clean(c.line), c.cleaned);
        // Ties isPlain to clean: a yes means that clean would return the line unchanged, so a
        // caller can skip the cleaning.
        EXPECT_EQ(ShellText::isPlain(c.line), c.line == c.cleaned && !ShellText::hasControl(c.line));
    }
    // Stricter than isPlain, isPlainLines refuses even valid UTF-8 but accepts line feeds. The NUL
    // is built with std::string(1, '\0') because a literal "\0" would convert to an empty string.
    const struct {
        std::string text;
        bool plain;
    } reads[] = {{"", true},          {"one\ntwo\n\n", true}, {"~ }\n", true},       {"tab\there\n", false},
                 {"crlf\r\n", false}, {"del\x7f", false},     {"\xc3\xa9\n", false}, {std::string(1, '\0'), false}};
    for (const auto& r : reads) EXPECT_EQ(ShellText::isPlainLines(r.text), r.plain) << r.text;
    EXPECT_TRUE(ShellText::isPlain(""));
    EXPECT_TRUE(ShellText::isPlain("plain \xc3\xa9"));
    EXPECT_FALSE(ShellText::isPlain("cut \xc3"));
    EXPECT_FALSE(ShellText::isPlain("a\tb"));  // kept as it is, but not known without the full cleaning
    EXPECT_FALSE(ShellText::hasControl("plain \xc3\xa9"));
    EXPECT_TRUE(ShellText::hasControl("x\x7f"));
    EXPECT_TRUE(ShellText::hasControl("\t"));
}

TEST(ShellText, CountsShortPlainLinesOrAnswersNone) {
    const struct Case {
        const char* name;
        std::string text;
        // Bytes already standing in front of the first line, which count towards that line's
        // length and no other. With the limit of 8, a lead of 5 and "abc" just fit, while a lead
        // of 6 makes 9 and gives none.
        std::size_t lead;
        std::optional<std::size_t> lines;
    } cases[] = {
        {"nothing", "", 0, 0},
        {"lines, empty ones too", "one\ntwo\n\n", 0, 3},
        {"many lines over many blocks",
         [] {
             std::string text;
             for (int i = 0; i < 100; ++i) text += "ab\n";
             return text;
         }(),
         0, 100},
        {"no final line feed", "a\nb", 0, std::nullopt},
        {"a tab", "a\tb\n", 0, std::nullopt},
        {"a carriage return", "a\r\n", 0, std::nullopt},
        {"DEL", "a\x7f\n", 0, std::nullopt},
        {"UTF-8", "\xc3\xa9\n", 0, std::nullopt},
        {"the first line with its lead at the limit", "abc\n", 5, 1},
        {"the first line with its lead past the limit", "abc\n", 6, std::nullopt},
        {"a lead past the limit", "\n", 9, std::nullopt},
        {"a later line past the limit", "a\n123456789\n", 0, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ShellText::countShortPlainLines(c.text, c.lead, 8), c.lines);
    }

    // Every text of 'a' and line feeds up to 12 bytes: a count is always
    // right, and lines shorter than half the limit are always counted.
    constexpr std::size_t kLimit = 4;
    for (std::size_t size = 1; size <= 12; ++size) {
        // Bit i decides whether byte i is a line feed, so the loop covers all 2^size texts. The
        // half without a final line feed is skipped, which leaves 4095 texts over all sizes, each
        // tried with three leads.
        for (unsigned bits = 0; bits < (1u << size); ++bits) {
            std::string text;
            for (std::size_t i = 0; i < size; ++i) text += (bits >> i & 1u) != 0 ? '\n' : 'a';
            if (text.back() != '\n') continue;
            for (std::size_t lead = 0; lead <= 2; ++lead) {
                std::size_t feeds = 0;
                std::size_t longest = 0;
                std::size_t run = lead;
                for (const char ch : text) {
                    if (ch == '\n') {
                        ++feeds;
                        longest = std::max(longest, run);
                        run = 0;
                    } else {
                        ++run;
                    }
                }
                const std::optional<std::size_t> got = ShellText::countShortPlainLines(text, lead, kLimit);
                SCOPED_TRACE(testing::Message() << "lead " << lead << " text " << testing::PrintToString(text));
                // Between the two bounds both answers pass. For "aa\na\n" with lead 1 the longest
                // line is 3: a count has to be 2, but none is accepted as well, since 3 is not
                // below half the limit.
                if (got) {
                    EXPECT_EQ(*got, feeds);
                    EXPECT_LE(longest, kLimit);
                }
                if (longest < kLimit / 2) {
                    EXPECT_TRUE(got.has_value());
                }
            }
        }
    }
}

// An exit code goes before a signal, so code 0 with signal 15 reads "exit 0"; the signal is named
// when an Exited status has no code. Cancelled and timed-out runs leave it out, and Failed prefers
// its message.
TEST(ShellStatus, SummaryWordsEachState) {
    const struct Case {
        ShellState state;
        std::optional<std::int32_t> exitCode;
        std::optional<std::int32_t> signal;
        std::optional<std::string> message;
        const char* summary;
    } cases[] = {
        {ShellState::Running, {}, {}, {}, "running"},
        {ShellState::Exited, 0, 15, {}, "exit 0"},
        {ShellState::Exited, 127, {}, {}, "exit 127"},
        {ShellState::Exited, {}, 9, {}, "killed (signal 9)"},
        {ShellState::Exited, {}, {}, {}, "ended"},
        {ShellState::Cancelled, {}, 15, {}, "cancelled"},
        {ShellState::TimedOut, {}, 9, {}, "timed out after 1 s"},
        {ShellState::Failed, {}, {}, "spawn failed", "spawn failed"},
        {ShellState::Failed, {}, {}, {}, "did not start"},
        {ShellState::Lost, {}, {}, {}, "lost: the box restarted or the run was dropped"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.summary);
        ShellStatus status;
        status.state = c.state;
        status.exitCode = c.exitCode;
        status.signal = c.signal;
        status.message = c.message;
        // Set for every row, though it shows in the timed-out text alone.
        status.timeout = 1;
        EXPECT_EQ(status.summary(), c.summary);
    }
}

}  // namespace
}  // namespace tolvan
