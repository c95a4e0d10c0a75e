#include "TolvanUI/models/query/QueryCardTexts.h"

#include <gtest/gtest.h>

#include <QLocale>

#include "TolvanUI/models/query/QueryStatusLine.h"

namespace tolvan::ui {
namespace {

TEST(QueryCardTexts, CountsOfOneReadInTheSingular) {
    const struct {
        const char* name;
        QString got;
        QString expected;
    } cases[] = {
        {"one column", QueryCardTexts::columnCount(1), QStringLiteral("1 col")},
        {"no columns", QueryCardTexts::columnCount(0), QStringLiteral("0 cols")},
        {"columns", QueryCardTexts::columnCount(12), QStringLiteral("12 cols")},
        {"released, one row", QueryCardTexts::releasedText(1),
         QStringLiteral("The result was released. Run again to page through it (1 row still in memory).")},
        {"released, rows", QueryCardTexts::releasedText(2500),
         QStringLiteral("The result was released. Run again to page through it (2,500 rows still in memory).")},
        {"tail of one row", QueryCardTexts::tailText(1, 1), QStringLiteral("Showing the last 1 of 1 row")},
        {"tail", QueryCardTexts::tailText(500, 1'234'567), QStringLiteral("Showing the last 500 of 1,234,567 rows")},
        {"stopped at one row", QueryCardTexts::stoppedText(1),
         QStringLiteral("First 1 row. The query was stopped here.")},
        {"stopped at the row cap", QueryCardTexts::stoppedText(100'000),
         QStringLiteral("First 100,000 rows. The query was stopped here.")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.got, c.expected);
    }
}

TEST(QueryCardTexts, AResultStoppedByTheBoxsMemoryLimitSaysSo) {
    // "Load up to 1,000,000" stopping short names the limit, not the row cap.
    EXPECT_EQ(QueryCardTexts::stoppedText(730'565, 104'857'600),
              QStringLiteral("First 730,565 rows: the result reached the box's 100 MiB memory limit, so the query was "
                             "stopped here."));
    EXPECT_EQ(QueryCardTexts::stoppedText(1, 536'870'912),
              QStringLiteral("First 1 row: the result reached the box's 512 MiB memory limit, so the query was stopped "
                             "here."));
    EXPECT_EQ(QueryCardTexts::byteLimit(1'073'741'824), QStringLiteral("1 GiB"));
}

// Failures name the texts, not their bytes.
std::string queryCardTextsShown(const QString& text) { return text.toStdString(); }

// Sets the default locale for one test and puts the earlier one back.
struct QueryCardTextsLocale {
    explicit QueryCardTextsLocale(const QLocale& locale) { QLocale::setDefault(locale); }
    ~QueryCardTextsLocale() { QLocale::setDefault(before); }
    QLocale before;
};

// A write's count reads like every other count of the card, in the locale
// the card's texts use, whatever the C library's locale says: the preview
// bar, the status line of the preview and of the write, the footer and its
// bigger cap.
TEST(QueryCardTexts, AWritesCountIsGroupedLikeTheCardsOtherCounts) {
    const struct {
        std::int64_t n;
        QLocale locale;
        const char* grouped;
        const char* tenfold;  // the "Load up to" cap of that many rows
    } cases[] = {
        {0, QLocale(QLocale::English, QLocale::UnitedStates), "0", "10"},
        {1, QLocale(QLocale::English, QLocale::UnitedStates), "1", "10"},
        {999, QLocale(QLocale::English, QLocale::UnitedStates), "999", "9,990"},
        {1000, QLocale(QLocale::English, QLocale::UnitedStates), "1,000", "10,000"},
        {3000000, QLocale(QLocale::English, QLocale::UnitedStates), "3,000,000", "1,000,000"},
        {1000, QLocale(QLocale::German, QLocale::Germany), "1.000", "10.000"},
        {3000000, QLocale(QLocale::German, QLocale::Germany), "3.000.000", "1.000.000"},
    };
    for (const auto& c : cases) {
        const QueryCardTextsLocale locale(c.locale);
        const QString n = QString::fromLatin1(c.grouped);
        const QString rows = n + (c.n == 1 ? QStringLiteral(" row") : QStringLiteral(" rows"));
        SCOPED_TRACE((c.locale.name() + QLatin1Char(' ') + n).toStdString());
        const std::string tag = "UPDATE " + std::to_string(c.n);
        EXPECT_EQ(queryCardTextsShown(QueryCardTexts::previewSentence(true, tag)),
                  "Would update " + rows.toStdString());
        EXPECT_EQ(queryCardTextsShown(QueryCardTexts::tagSummary("INSERT 0 " + std::to_string(c.n), false)),
                  rows.toStdString() + " inserted");
        const ResultState updated{ResultState::Complete{0, false, 12, tag}};
        EXPECT_EQ(queryCardTextsShown(QueryStatusLine::text({nullptr, &updated, 0, true, false, {}})),
                  "Would update " + rows.toStdString() + " · rolled back · previewed in 12 ms");
        EXPECT_EQ(queryCardTextsShown(QueryStatusLine::text({nullptr, &updated, 0, false, false, {}})),
                  rows.toStdString() + " updated · 12 ms");
        EXPECT_EQ(queryCardTextsShown(QueryCardTexts::stoppedText(c.n)),
                  "First " + rows.toStdString() + ". The query was stopped here.");
        EXPECT_EQ(queryCardTextsShown(QueryCardTexts::loadUpToTitle(c.n)), std::string("Load up to ") + c.tenfold);
    }
}

// The footer's first rows are the ones the card can still page through: the
// box's buffer of a result it holds, the grid's rows of a run the card
// cancelled (the box dropped its buffer), as that run's status line says.
TEST(QueryCardTexts, AStoppedFooterCountsTheRowsThatCanStillBeShown) {
    const struct {
        const char* name;
        std::int64_t buffered;
        ResultState::Complete stopped;
        std::int64_t shown;
    } cases[] = {
        {"capped", 100000, {100000, true, 820, "SELECT 100000"}, 100000},
        {"stopped by the memory limit", 730565, {730565, true, 9100, "", 104857600}, 730565},
        {"cancelled with more in the box", 1500, {500, true, 812, QueryStatusLine::kCancelledTag}, 500},
        {"cancelled before any row", 0, {0, true, 3, QueryStatusLine::kCancelledTag}, 0},
        {"cancelled with all rows shown", 999, {999, true, 40, QueryStatusLine::kCancelledTag}, 999},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(QueryCardTexts::stoppedRows(c.buffered, c.stopped), c.shown);
    }
    const ResultState cancelled{ResultState::Complete{500, true, 812, QueryStatusLine::kCancelledTag}};
    const QString status = QueryStatusLine::text({nullptr, &cancelled, 1500, false, true, {}});
    EXPECT_EQ(queryCardTextsShown(status), "Cancelled · 500 rows · after 812 ms");
    EXPECT_EQ(
        queryCardTextsShown(QueryCardTexts::stoppedText(QueryCardTexts::stoppedRows(1500, *cancelled.complete()))),
        "First 500 rows. The query was stopped here.");
}

}  // namespace
}  // namespace tolvan::ui
