/*
 * Runs GridCellText::display over a table of values and compares the single line it gives: at most
 * 300 characters, with a mark and a space in place of a line break.
 */
#include "TolvanUI/models/cards/GridCellText.h"

#include <gtest/gtest.h>

namespace tolvan::ui {
namespace {

TEST(GridCellText, LongAndMultiLineValuesStayOnOneLine) {
    // A flag is two surrogate pairs, so 301 of them are 1204 code units and the expected 300 are
    // 1200. A cap counted in code units would cut far earlier.
    const QString flag = QStringLiteral("\U0001F1E9\U0001F1EA");  // one character, four code units
    const struct Case {
        const char* name;
        QString value;
        QString shown;
    } cases[] = {
        {"short", QStringLiteral("abc"), QStringLiteral("abc")},
        {"300 characters stay whole", QString(300, QLatin1Char('x')), QString(300, QLatin1Char('x'))},
        {"301 characters lose one", QString(301, QLatin1Char('x')), QString(300, QLatin1Char('x'))},
        {"two lines", QStringLiteral("one\ntwo"), QStringLiteral("one\u23CE two")},
        {"CRLF is one mark", QStringLiteral("a\r\nb"), QStringLiteral("a\u23CE b")},
        {"characters, not code units", flag.repeated(301), flag.repeated(300)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(GridCellText::display(c.value), c.shown);
    }
    EXPECT_EQ(GridCellText::display(std::string_view("caf\xc3\xa9")), QStringLiteral("caf\u00e9"));
}

}  // namespace
}  // namespace tolvan::ui
