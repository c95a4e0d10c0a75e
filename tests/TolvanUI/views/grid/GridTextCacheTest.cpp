/*
 * Runs one cell through the cache with changed and unchanged input, then many cells, to show when
 * a fitted text is kept, when it is made again and how large the cache may grow. The expected text
 * comes from the same fonts helper that measures the cells, so no pixel width is written down by
 * hand.
 */
#include "TolvanUI/views/grid/GridTextCache.h"

#include <gtest/gtest.h>

namespace tolvan::ui {
namespace {

TEST(GridTextCache, ACellIsFittedAgainOnlyWhenItsTextFontOrRoomChanged) {
    const GridFonts::Face& face = GridFonts::shared().cell();
    const QString text = QStringLiteral("a cell text long enough to be cut in a narrow column");
    // The 10 extra pixels leave room for the whole text, so the first fit is uncut.
    const double wide = face.metrics.horizontalAdvance(text) + 10;
    GridTextCache cache;
    const GridTextCache::Fitted* first = &cache.fit(3, 1, text, face, face.font, wide);
    EXPECT_EQ(first->shown, text);
    EXPECT_DOUBLE_EQ(first->advance, face.metrics.horizontalAdvance(text));
    EXPECT_EQ(&cache.fit(3, 1, text, face, face.font, wide), first);

    struct Case {
        const char* name;
        QString text;
        const QFont* font;
        double width;
    };
    // The cases share one cell and run in order, so each meets the entry the case before it left:
    // "other text" finds the long text cut to 80.
    const std::vector<Case> cases = {
        {"narrower", text, &face.font, 80},
        {"other text", QStringLiteral("42"), &face.font, wide},
        {"struck", text, &face.struck, wide},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const GridTextCache::Fitted& fitted = cache.fit(3, 1, c.text, face, *c.font, c.width);
        EXPECT_EQ(fitted.shown, GridFonts::fitted(face, c.text, c.width));
        EXPECT_DOUBLE_EQ(fitted.advance, face.metrics.horizontalAdvance(fitted.shown));
        EXPECT_LE(fitted.advance, c.width);
    }
    EXPECT_TRUE(cache.fit(3, 1, text, face, face.font, 80).shown.endsWith(QChar(0x2026)));
    // With no room at all not even the ellipsis is kept.
    EXPECT_TRUE(cache.fit(3, 1, text, face, face.font, 0).shown.isEmpty());
}

TEST(GridTextCache, StaysWithinAFewScreensOfCells) {
    const GridFonts::Face& face = GridFonts::shared().cell();
    GridTextCache cache;
    // Makes 20,000 distinct cells, the last of them row 1999, position 9, with the text 19999.
    for (std::int64_t row = 0; row < 2000; ++row)
        for (int position = 0; position < 10; ++position)
            cache.fit(row, position, QString::number(row * 10 + position), face, face.font, 200);
    EXPECT_LE(cache.size(), GridTextCache::kMostCells);
    EXPECT_EQ(cache.fit(1999, 9, QStringLiteral("19999"), face, face.font, 200).shown, QStringLiteral("19999"));
}

}  // namespace
}  // namespace tolvan::ui
