/*
 * Checks which font a family name ends up as, how the styles of one choice relate, and which
 * glyphs text layout produces. Families are compared through QFontInfo, which reports the font
 * that was matched and not the one asked for. The results therefore depend on the fonts present:
 * the Menlo case needs DejaVu Sans Mono.
 */
#include "TolvanUI/views/design/EditorFont.h"

#include <gtest/gtest.h>

#include <QFontDatabase>
#include <QFontInfo>
#include <QTextLayout>

namespace tolvan::ui {
namespace {

TEST(EditorFont, ResolvesInstalledFamiliesAndStandsInForMissingOnes) {
    // The system's fixed font differs between machines, so its name is looked up and resolved
    // through QFontInfo just like the results it is compared with.
    const QString fixed = QFontInfo(QFontDatabase::systemFont(QFontDatabase::FixedFont)).family();
    const struct {
        const char* family;
        QString expected;
    } cases[] = {
        {"JetBrains Mono", QStringLiteral("JetBrains Mono")},
        {"Menlo", QStringLiteral("DejaVu Sans Mono")},  // the other system's default, mapped
        {"SF Mono", fixed},
        {"No Such Family", fixed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.family);
        const QFont font = EditorFont::font({QString::fromUtf8(c.family), 13});
        EXPECT_EQ(QFontInfo(font).family(), c.expected);
        EXPECT_NEAR(QFontInfo(font).pixelSize(), 13, 1);
    }
}

TEST(EditorFont, StylesAreCachedSeparatelyAndKeepTheSize) {
    const EditorFontChoices spec{QStringLiteral("JetBrains Mono"), 14};
    const QFont regular = EditorFont::font(spec, EditorFontStyle::Regular);
    const QFont bold = EditorFont::font(spec, EditorFontStyle::Bold);
    const QFont italic = EditorFont::font(spec, EditorFontStyle::Italic);
    // Asked for again after bold and italic: a cache keyed without the style could hand back one
    // of those here.
    EXPECT_EQ(EditorFont::font(spec, EditorFontStyle::Regular), regular);
    EXPECT_TRUE(QFontInfo(bold).bold());
    EXPECT_TRUE(QFontInfo(italic).italic());
    EXPECT_EQ(bold.pointSizeF(), regular.pointSizeF());
}

// Lays the text out as one line and joins the glyph indexes of its runs. Without createLine the
// layout would have no line and so no glyphs.
QList<quint32> glyphsOf(const QString& text, const QFont& font) {
    QTextLayout layout(text, font);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    QList<quint32> glyphs;
    for (const QGlyphRun& run : layout.glyphRuns()) glyphs += run.glyphIndexes();
    return glyphs;
}

// The face joins these pairs through contextual alternates, which keep the
// glyph count but swap the glyphs; each character must keep its own glyph.
TEST(EditorFont, ArrowsStayTwoPlainGlyphs) {
    const QFont font = EditorFont::font({QStringLiteral("JetBrains Mono"), 13});
    for (const QString& text : {QStringLiteral("->"), QStringLiteral("!="), QStringLiteral(">=")}) {
        SCOPED_TRACE(text.toStdString());
        const QList<quint32> pair = glyphsOf(text, font);
        ASSERT_EQ(pair.size(), 2);
        // Each character is laid out alone, so no neighbour can change its glyph. value(0) gives 0
        // for an empty list, where indexing would be out of range.
        EXPECT_EQ(pair[0], glyphsOf(text.left(1), font).value(0));
        EXPECT_EQ(pair[1], glyphsOf(text.mid(1), font).value(0));
    }
}

TEST(EditorFont, InstalledListOmitsTheBuiltInFamilies) {
    const QStringList installed = EditorFont::installedFamilies();
    for (const char* builtIn : {"JetBrains Mono", "SF Mono", "Menlo", "DejaVu Sans Mono"})
        EXPECT_FALSE(installed.contains(QString::fromUtf8(builtIn))) << builtIn;
}

}  // namespace
}  // namespace tolvan::ui
