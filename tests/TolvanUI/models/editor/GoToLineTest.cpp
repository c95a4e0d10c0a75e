#include "TolvanUI/models/editor/GoToLine.h"

#include <gtest/gtest.h>

namespace tolvan::ui {
namespace {

// Line 1 "alpha\n" at 0, line 2 "beta\n" at 6, line 3 starts with a
// character outside the BMP (two UTF-16 units, 11 and 12) and ends with its
// line feed at 17, line 4 "last" at 18; the text is 22 units long.
const QString kGoToText =
    QStringLiteral("alpha\nbeta\n") + QString::fromUcs4(U"\U0001F600") + QStringLiteral("x yz\nlast");

TEST(GoToLine, InputsNameAPlaceInTheText) {
    QString text;
    for (int i = 1; i <= 20; ++i) text += QStringLiteral("line %1 text\n").arg(i, 2, 10, QChar(u'0'));
    const qsizetype line12 = text.indexOf(QStringLiteral("line 12"));
    const struct {
        const char* input;
        std::optional<qsizetype> expected;
    } cases[] =
        {
            {"12", line12},       {" 12 ", line12},        {"+12", line12},
            {"12:5", line12 + 4}, {"12:0", line12},        {"12:1", line12},
            {"12:x", line12},     {"12:999", line12 + 13},  // the end of the line, its line feed included
            {"0", std::nullopt},  {"-3", std::nullopt},    {"abc", std::nullopt},
            {"", std::nullopt},   {"99", text.size()},
        };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input);
        EXPECT_EQ(GoToLine::offset(QString::fromUtf8(c.input), text), c.expected);
    }
}

TEST(GoToLine, MessageCountsLinesWithGrouping) {
    EXPECT_EQ(GoToLine::message(QString()), QStringLiteral("Line 1 to 1. Line:column works too."));
    EXPECT_EQ(GoToLine::message(QString(1233, u'\n')), QStringLiteral("Line 1 to 1,234. Line:column works too."));
}

TEST(GoToLine, InputNamesALineAndAnOptionalColumn) {
    ASSERT_EQ(kGoToText.size(), 22);
    const struct {
        const char* input;
        std::optional<qsizetype> offset;
    } cases[] = {
        {"", std::nullopt},
        {"   ", std::nullopt},
        {"0", std::nullopt},
        {"-3", std::nullopt},
        {"abc", std::nullopt},
        {"2.5", std::nullopt},
        {"2x", std::nullopt},
        {"+", std::nullopt},
        {":4", std::nullopt},
        {"0:4", std::nullopt},
        {"99999999999999999999", std::nullopt},  // does not fit: unreadable, not "very far"
        {"1", 0},
        {"2", 6},
        {"+2", 6},
        {" \t2 ", 6},
        {"2:3", 8},
        {" 2 : 3 ", 8},
        {"2:0", 6},
        {"2:1", 6},
        {"2:-4", 6},
        {"2:x", 6},
        {"2:", 6},
        {"1:2:3", 0},  // split at the first colon only: "2:3" is no column
        {"2:5", 10},   // the line's last character, before its line feed
        {"2:6", 11},   // a column past the line stops after its line feed
        {"2:99", 11},
        {"3:2", 13},  // the first column holds both halves of the pair
        {"3:3", 14},
        {"3:99", 18},
        {"4:3", 20},
        {"4:99", 22},  // the last line has no line feed: the text's end
        {"5", 22},     // past the last line: the text's end
        {"9000000000000000000", 22},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input);
        EXPECT_EQ(GoToLine::offset(QString::fromUtf8(c.input), kGoToText), c.offset);
    }
}

TEST(GoToLine, AColumnNeverSplitsASurrogatePair) {
    const QString pairs = QString::fromUcs4(U"\U0001F600\U0001F601\U0001F602");
    for (int column = 1; column <= 5; ++column) {
        SCOPED_TRACE(column);
        const auto at = GoToLine::offset(QStringLiteral("1:%1").arg(column), pairs);
        ASSERT_TRUE(at.has_value());
        EXPECT_EQ(*at, std::min<qsizetype>(2 * (column - 1), pairs.size()));
        if (*at < pairs.size()) {
            EXPECT_TRUE(pairs[*at].isHighSurrogate());
        }
    }
}

TEST(GoToLine, AnEmptyTextHasOneLineAndEveryLineGoesToItsStart) {
    EXPECT_EQ(GoToLine::offset(QStringLiteral("1"), QString()), 0);
    EXPECT_EQ(GoToLine::offset(QStringLiteral("7:3"), QString()), 0);
    EXPECT_EQ(GoToLine::message(QString()), QStringLiteral("Line 1 to 1. Line:column works too."));
}

TEST(GoToLine, TheMessageCountsLinesInTheUsersLocale) {
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    const QLocale german(QLocale::German, QLocale::Germany);
    const struct {
        const char* name;
        QString text;
        QLocale locale;
        QString message;
    } cases[] = {
        {"one line", QStringLiteral("select 1"), english, QStringLiteral("Line 1 to 1. Line:column works too.")},
        {"a trailing line feed opens a line", QStringLiteral("a\nb\n"), english,
         QStringLiteral("Line 1 to 3. Line:column works too.")},
        {"grouped", QString(1233, QLatin1Char('\n')), english,
         QStringLiteral("Line 1 to 1,234. Line:column works too.")},
        {"grouped the German way", QString(1233, QLatin1Char('\n')), german,
         QStringLiteral("Line 1 to 1.234. Line:column works too.")},
        {"carriage returns are no lines", QStringLiteral("a\rb\rc"), english,
         QStringLiteral("Line 1 to 1. Line:column works too.")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(GoToLine::message(c.text, c.locale), c.message);
    }
}

TEST(GoToLine, OpensOnTheKeymapsKeyOnly) {
    EXPECT_TRUE(GoToLine::opensOn(KeyChord("l", {KeyModifier::Command})));
    EXPECT_FALSE(GoToLine::opensOn(KeyChord("l", {KeyModifier::Command, KeyModifier::Shift})));
    EXPECT_FALSE(GoToLine::opensOn(KeyChord("l", {})));
    EXPECT_FALSE(GoToLine::opensOn(KeyChord("g", {KeyModifier::Command})));
}

}  // namespace
}  // namespace tolvan::ui
