/*
 * Checks the numbers behind an editor's ruler: its width, the line count and number size, the bar
 * beside the current statement, and the marks that run a command. RulerLayout is called with plain
 * values, a text and a statement index, so no widget is built here. Absent input and absent
 * results are both std::nullopt.
 */
#include "TolvanUI/models/editor/RulerLayout.h"

#include <cmath>

#include <gtest/gtest.h>

namespace tolvan::ui {
namespace {

// Copies the units into a string of its own, because utf16() points into the local QString, which
// is gone after the return. The length is in UTF-16 units, as are the ranges checked below.
std::u16string rulerUnits(const char* text) {
    const QString s = QString::fromUtf8(text);
    return {reinterpret_cast<const char16_t*>(s.utf16()), static_cast<std::size_t>(s.size())};
}

TEST(RulerLayout, WidthFollowsTheDigitsOfTheLineCount) {
    const struct {
        const char* name;
        double digit;
        int count;
        bool runs;
        // Room is kept for at least two digits, plus 14, and the result is never below 30: 2 * 7 +
        // 14 is 28 and becomes 30, while a count of 100 gives 3 * 7 + 14 = 35. Run marks add 14
        // more, so 30 becomes 44 even when no line has a mark.
        double expected;
    } cases[] = {
        {"empty text, narrow font", 7.0, 1, false, 30},
        {"two digits, wide font", 9.0, 1, false, std::ceil(2 * 9.0 + 14)},
        {"99 lines: count 100", 7.0, 100, false, std::ceil(3 * 7.0 + 14)},
        {"run marks, even none", 7.0, 1, true, 44},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(RulerLayout::thickness(c.digit, c.count, c.runs), c.expected);
    }
}

TEST(RulerLayout, CountsOneMoreThanTheLinesAndNumbersInASmallerFont) {
    // The flag is true where the last line is empty, as in "" and "a\n"; the count then stays as
    // given. With false one is added, so 2 becomes 3.
    EXPECT_EQ(RulerLayout::lineCount(1, true), 1);   // ""
    EXPECT_EQ(RulerLayout::lineCount(2, true), 2);   // "a\n"
    EXPECT_EQ(RulerLayout::lineCount(2, false), 3);  // "a\nb"
    EXPECT_EQ(RulerLayout::numberSize(13), 11);
    EXPECT_EQ(RulerLayout::numberSize(9), 8);
}

TEST(RulerLayout, TheStatementBarNeedsTwoStatements) {
    const struct {
        const char* name;
        const char* text;
        qsizetype caret;
        // A range leaves out the semicolon: "select 1" is 0 to 8, the semicolon and line break
        // follow, and the second statement starts at 10. A lone ";" between blanks does not count
        // as a second statement.
        std::optional<SQLRange> expected;
    } cases[] = {
        {"one statement", "select 1;", 3, std::nullopt},
        {"one statement and blanks", "select 1;\n  ;\n", 3, std::nullopt},
        {"two, caret in the second", "select 1;\nselect 2;", 13, SQLRange{10, 8}},
        {"two, caret in the first", "select 1;\nselect 2;", 2, SQLRange{0, 8}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::u16string text = rulerUnits(c.text);
        // The index is built from the same text that statementBar gets, since its ranges are
        // offsets into that text.
        const SQLStatements::Index index(text, SQLDialect::postgres);
        EXPECT_EQ(RulerLayout::statementBar(text, index, c.caret, std::nullopt), c.expected);
    }
}

TEST(RulerLayout, BarAndRunMarkGeometry) {
    // The bar sits 3 left of the edge at 40 and is inset by 1 above and below, so a height of 17
    // leaves 15. A height of 3 would leave 1 and is raised to 4.
    EXPECT_EQ(RulerLayout::barRect(40, 100, 17), QRectF(37, 101, 2, 15));
    EXPECT_EQ(RulerLayout::barRect(40, 100, 3), QRectF(37, 101, 2, 4));  // never below 4 tall
    // The mark is centred on the first text line, at 20 + 16 / 2 = 28, and reaches 4 up and down;
    // centring on the whole height of 48 would put it at 44.
    const auto mark = RulerLayout::runMark(20, 16, 48);                  // a wrapped line: on its first text line
    EXPECT_EQ(mark[0], QPointF(4, 24));
    EXPECT_EQ(mark[1], QPointF(10.96, 28));
    EXPECT_EQ(mark[2], QPointF(4, 32));
}

TEST(RulerLayout, RunMarksAnswerClicksLeftOfSixteenPoints) {
    GutterRuns runs;
    runs.lines[3] = QStringLiteral("make test");
    // The limit of 16 is exclusive. Past it, on a line without a command, off any line or with no
    // runs at all, the click finds nothing.
    EXPECT_EQ(RulerLayout::runAt(runs, 15.9, 3), QStringLiteral("make test"));
    EXPECT_EQ(RulerLayout::runAt(runs, 16, 3), std::nullopt);
    EXPECT_EQ(RulerLayout::runAt(runs, 4, 4), std::nullopt);
    EXPECT_EQ(RulerLayout::runAt(runs, 4, std::nullopt), std::nullopt);
    EXPECT_EQ(RulerLayout::runAt(std::nullopt, 4, 3), std::nullopt);
    EXPECT_EQ(RulerLayout::runTip(runs, QStringLiteral("make test")),
              QStringLiteral("Run in a new shell card, in this file's folder:\nmake test"));
    // Once a reason for being off is set, the tip shows that reason instead of the command.
    runs.off = QStringLiteral("Shell commands from this computer are off for this project.");
    EXPECT_EQ(RulerLayout::runTip(runs, QStringLiteral("make test")), *runs.off);
}

}  // namespace
}  // namespace tolvan::ui
