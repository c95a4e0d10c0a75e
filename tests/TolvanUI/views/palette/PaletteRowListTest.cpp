#include "TolvanUI/views/palette/PaletteRowList.h"

#include <vector>

#include <gtest/gtest.h>

#include <QString>

namespace tolvan::ui {
namespace {

// The highlighted characters are those the finder's match takes: a file
// found by its name shows the name's letters, even where the letters of
// the query also stand, in order, earlier in its folders.
TEST(PaletteRowListMatchTest, HighlightsTheCharactersTheFinderMatches) {
    struct Case {
        const char* search;
        QString title;
        std::vector<int> positions;
    };
    const Case cases[] = {
        {"tok", QStringLiteral("pygments/token.py"), {9, 10, 11}},
        {"lexer", QStringLiteral("pygments/lexers/apdlexer.py"), {19, 20, 21, 22, 23}},
        {"lexer", QStringLiteral("pygments/lexers/d.py"), {9, 10, 11, 12, 13}},
        {"TOK", QStringLiteral("Token.py"), {0, 1, 2}},
        {"rr", QStringLiteral("RowRenderer"), {0, 3}},
        {"", QStringLiteral("token.py"), {}},
        {"zz", QStringLiteral("token.py"), {}},
        // Offsets past characters of two, three and four UTF-8 bytes.
        {"ber", QString::fromUtf8("d\u00FCr/\u00FCber.txt"), {5, 6, 7}},
        {"txt", QString::fromUtf8("\u65E5\u672C/txt.md"), {3, 4, 5}},
        {"x", QString::fromUtf8("\U0001F600x"), {2}},
        // A title that changes length when lower-cased shows nothing.
        {"i", QString::fromUtf8("\u0130stanbul/index.ts"), {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PaletteRowList::matchPositions(QString::fromUtf8(c.search), c.title), c.positions)
            << c.search << " in " << c.title.toStdString();
}

TEST(PaletteRowListMatchTest, AMatchedCharacterOutsideTheBasicPlaneKeepsBothHalves) {
    const QString title = QString::fromUtf8("a\U0001F600b");
    // The finder lower-cases the query as it does the title; the emoji is
    // matched as itself.
    EXPECT_EQ(PaletteRowList::matchPositions(QString::fromUtf8("\U0001F600"), title), (std::vector<int>{1, 2}));
}

}  // namespace
}  // namespace tolvan::ui
