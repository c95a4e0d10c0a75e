/*
 * Checks how typed input such as "12" or "12:5" becomes an offset in a text, and how the hint
 * states the range of lines. Input that names no line gives no offset, while a line past the end
 * leads to the end of the text. The card height rules are checked here as well.
 */
#include "TolvanUI/models/deck/GoToLine.h"

#include <gtest/gtest.h>

#include "TolvanUI/models/deck/CardCellRules.h"

namespace tolvan::ui {
namespace {

TEST(GoToLine, InputsNameAPlaceInTheText) {
    QString text;
    for (int i = 1; i <= 20; ++i) text += QStringLiteral("line %1 text\n").arg(i, 2, 10, QChar(u'0'));
    const qsizetype line12 = text.indexOf(QStringLiteral("line 12"));
    const struct {
        const char* input;
        // Columns count from 1: "12:5" is 4 past the line start. Column 0 or an unreadable column
        // falls back to the line start.
        std::optional<qsizetype> expected;
    } cases[] = {
        {"12", line12},
        {" 12 ", line12},
        {"+12", line12},
        {"12:5", line12 + 4},
        {"12:0", line12},
        {"12:1", line12},
        {"12:x", line12},
        {"12:999", line12 + 13},  // the end of the line, its line feed included
        {"0", std::nullopt},
        {"-3", std::nullopt},
        {"abc", std::nullopt},
        {"", std::nullopt},
        {"99", text.size()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input);
        EXPECT_EQ(GoToLine::offset(QString::fromUtf8(c.input), text), c.expected);
    }
}

TEST(GoToLine, MessageCountsLinesWithGrouping) {
    EXPECT_EQ(GoToLine::message(QString()), QStringLiteral("Line 1 to 1. Line:column works too."));
    // 1233 line feeds separate 1234 lines, since the empty piece after the last one counts too.
    EXPECT_EQ(GoToLine::message(QString(1233, u'\n')), QStringLiteral("Line 1 to 1,234. Line:column works too."));
}

TEST(CardCellRules, HandlesAndTheirRanges) {
    EXPECT_EQ(CardCellRules::resizeRange(CardKind::Note), std::nullopt);
    EXPECT_EQ(CardCellRules::resizeRange(CardKind::Sql), (HeightRange{240, 900}));
    EXPECT_EQ(CardCellRules::resizeRange(CardKind::File), (HeightRange{240, 1400}));
    const HeightRange query{240, 900};
    // 420 + 1000 is 1420, held down to 900; 420 - 500 is -80, raised to 240.
    EXPECT_EQ(CardCellRules::draggedHeight(420, 1000, query), 900);
    EXPECT_EQ(CardCellRules::draggedHeight(420, -500, query), 240);
    EXPECT_EQ(CardCellRules::draggedHeight(420, 10.6, query), 431);
    EXPECT_EQ(CardCellRules::draggedHeight(420, 1000, HeightRange{240, 1400}), 1400);
}

}  // namespace
}  // namespace tolvan::ui
