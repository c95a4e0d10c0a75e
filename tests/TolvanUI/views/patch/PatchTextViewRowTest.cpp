/*
 * Checks that PatchTextViewRow paints a patch row pixel for pixel as Qt's own text layout would.
 * One document with awkward text is built, and each of its rows is drawn twice: by formattedRow,
 * which turns the row's paints into QTextLayout formats and serves as the reference, and by
 * laidRow, which draws the prepared row. Both start from the same image size, surface colour, pen
 * and origin, so a differing pixel points to the text, the colours or the selection. A second test
 * checks the layout that a row keeps beside what it paints.
 */
#include "TolvanUI/views/patch/PatchTextViewRow.h"

#include <cstdlib>

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QTextLayout>

#include "TolvanUI/models/patch/PatchDocument.h"
#include "TolvanUI/models/patch/PatchSource.h"
#include "TolvanUI/models/patch/PatchState.h"
#include "TolvanUI/models/theme/PaletteColors.h"
#include "TolvanUI/views/design/EditorFont.h"
#include "TolvanUI/views/theme/Palette.h"
#include "tests/TolvanUI/models/patch/PatchFixture.h"

namespace tolvan::ui {
namespace {

using patchtest::hunk;

// Source lines with keywords, strings, numbers, comments (italic), a tab,
// a word changed inside a line, and characters the font may lack.
std::shared_ptr<const PatchDocument> rowDocument() {
    GitFileDiff file{"src/a.cpp"};
    file.hunks = {hunk(1, 4, 1, 4,
                       "-    int count = 10;  // how many\n"
                       "-\tconst char* label = \"old\";\n"
                       "+    int count = 12;  // how many\n"
                       "+\tconst char* label = \"new\";\n"
                       " /* a block comment */ return count * 2.5;\n"
                       "-x \u2192 y \u4e2d\u6587\n"
                       "+x \u2192 z \u4e2d\u6587\n"
                       " \u05e9\u05dc\u05d5\u05dd mixed\n")};
    file.newLines = 40;
    PatchState state;
    state.hunkActions = {GitStageCommand::Stage, GitStageCommand::Discard};
    // The font choices, {} and 13, are the same ones the tests pass to EditorFont::font; keep them
    // equal so that the document and the painted rows agree on the font.
    return PatchDocument::build(PatchSource::make(file, GitFileChange::Status::Modified), state, nullptr,
                                PatchLayout::Unified, EditorFontChoices::normalised({}, 13))[0];
}

// What a text layout with the row's colours as formats paints.
QImage formattedRow(const PatchDocument& doc, int row, const QFont& font, double tabStop, bool dark, QSize size,
                    int selectFrom, int selectTo, const QColor& selection) {
    QTextLayout layout(doc.rowText(row).toString(), font);
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    // The tab stop must equal the one given to PatchTextViewRow, or everything after a tab shifts
    // sideways and counts as a difference.
    option.setTabStopDistance(tabStop);
    layout.setTextOption(option);
    // Paints are positioned in the whole document's text but layout formats in the row's own,
    // hence the subtraction below: in a row starting at 100, a paint at 104 becomes a format at 4.
    const int start = doc.starts()[static_cast<std::size_t>(row)];
    QList<QTextLayout::FormatRange> formats;
    for (const PatchDocument::Paint& p : doc.paintsOf(row)) {
        QTextCharFormat format;
        // Links get no format here, so their text keeps the pen's colour unless another paint
        // covers it.
        if (p.kind == PatchDocument::Paint::Kind::Link) continue;
        // A changed word sets only a background and a token only a foreground, so both can apply
        // to the same characters.
        if (p.kind == PatchDocument::Paint::Kind::Changed)
            format.setBackground(Palette::color(p.added ? PaletteRole::AddedWord : PaletteRole::RemovedWord, dark));
        else if (p.kind == PatchDocument::Paint::Kind::Styled) format.setForeground(Palette::color(p.color, dark));
        else {
            // Token kinds not named in this chain fall through to the type colour.
            const PaletteRole role = p.token == SyntaxToken::Kind::Comment    ? PaletteRole::SyntaxComment
                                     : p.token == SyntaxToken::Kind::Keyword  ? PaletteRole::SyntaxKeyword
                                     : p.token == SyntaxToken::Kind::String   ? PaletteRole::SyntaxString
                                     : p.token == SyntaxToken::Kind::Number   ? PaletteRole::SyntaxNumber
                                     : p.token == SyntaxToken::Kind::Function ? PaletteRole::SyntaxFunction
                                     : p.token == SyntaxToken::Kind::Variable || p.token == SyntaxToken::Kind::Tag
                                         ? PaletteRole::SyntaxVariable
                                         : PaletteRole::SyntaxType;
            format.setForeground(Palette::color(role, dark));
            if (p.token == SyntaxToken::Kind::Comment) format.setFontItalic(true);
        }
        formats.append({p.start - start, p.length, format});
    }
    layout.setFormats(formats);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    // The line is far wider than a row of this document, so one createLine call takes the whole
    // text.
    line.setLineWidth(1e7);
    line.setPosition(QPointF(0, 0));
    layout.endLayout();
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Palette::color(PaletteRole::Surface, dark));
    QPainter painter(&image);
    painter.setPen(Palette::color(PaletteRole::Ink, dark));
    QList<QTextLayout::FormatRange> selections;
    // An empty range adds no selection. A range from 2 to 7 becomes a format at 2 with length 5,
    // since FormatRange takes a length and not an end.
    if (selectTo > selectFrom) {
        QTextCharFormat format;
        format.setBackground(selection);
        selections.append({selectFrom, selectTo - selectFrom, format});
    }
    layout.draw(&painter, QPointF(8, 2), selections);
    return image;
}

// The fill, pen and origin (8, 2) must stay the same as in formattedRow. The row received its
// theme when it was built; `dark` here only picks the surface and the pen.
QImage laidRow(const PatchTextViewRow& laid, bool dark, QSize size, int selectFrom, int selectTo,
               const QColor& selection) {
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Palette::color(PaletteRole::Surface, dark));
    QPainter painter(&image);
    painter.setPen(Palette::color(PaletteRole::Ink, dark));
    laid.draw(painter, QPointF(8, 2), selectFrom, selectTo, selection);
    return image;
}

// Pixels whose channels differ by more than a rounding step.
int pixelsApart(const QImage& one, const QImage& two) {
    int apart = 0;
    for (int y = 0; y < one.height(); ++y)
        for (int x = 0; x < one.width(); ++x) {
            const QColor a = one.pixelColor(x, y);
            const QColor b = two.pixelColor(x, y);
            // With a limit of 2, channel values 100 and 102 count as equal and 100 and 103 do not.
            // Alpha is not compared, and `two` must be at least as large as `one`.
            if (std::abs(a.red() - b.red()) > 2 || std::abs(a.green() - b.green()) > 2 ||
                std::abs(a.blue() - b.blue()) > 2)
                ++apart;
        }
    return apart;
}

// Each row is laid out once per theme and then drawn with three selections, so drawing must not
// leave anything behind in the row that alters the next draw.
TEST(PatchTextViewRow, PaintsEveryRowAsAFormattedTextLayoutWould) {
    const auto doc = rowDocument();
    const QFont font = EditorFont::font(EditorFontChoices::normalised({}, 13), EditorFontStyle::Regular);
    const double tabStop = 4 * QFontMetricsF(font).horizontalAdvance(QLatin1Char('m'));
    const QSize size(700, 24);
    const QColor selection(40, 120, 220, 120);
    int glyphRows = 0;
    for (const bool dark : {false, true}) {
        for (int row = 0; row < doc->rowCount(); ++row) {
            const int length = static_cast<int>(doc->rowText(row).size());
            const PatchTextViewRow laid(*doc, row, font, tabStop, dark);
            // Rows may paint either as glyph runs or in another way, and both must match the
            // reference. The count adds up both themes, so four glyph-run rows in each are enough
            // for the final check.
            glyphRows += laid.paintsGlyphRuns() ? 1 : 0;
            const struct {
                const char* name;
                int from;
                // For a row of 10 characters the partial selection runs from 2 to 7. For a row of
                // 5 or fewer, std::max makes it 2 to 2, which is empty, instead of a range that
                // ends before it starts.
                int to;
            } selections[] = {
                {"unselected", 0, 0}, {"partly selected", 2, std::max(2, length - 3)}, {"all selected", 0, length}};
            for (const auto& s : selections) {
                SCOPED_TRACE(doc->rowText(row).toString().toStdString() + " / " + s.name + (dark ? " / dark" : ""));
                EXPECT_EQ(pixelsApart(laidRow(laid, dark, size, s.from, s.to, selection),
                                      formattedRow(*doc, row, font, tabStop, dark, size, s.from, s.to, selection)),
                          0);
            }
        }
    }
    // The plain source lines at least take the glyph runs.
    EXPECT_GE(glyphRows, 8);
}

TEST(PatchTextViewRow, KeepsTheLayoutForHitTests) {
    const auto doc = rowDocument();
    const QFont font = EditorFont::font(EditorFontChoices::normalised({}, 13), EditorFontStyle::Regular);
    const double advance = QFontMetricsF(font).horizontalAdvance(QLatin1Char('m'));
    for (int row = 0; row < doc->rowCount(); ++row) {
        SCOPED_TRACE(row);
        const PatchTextViewRow laid(*doc, row, font, 4 * advance, false);
        ASSERT_EQ(laid.layout().lineCount(), 1);
        EXPECT_EQ(laid.layout().text(), doc->rowText(row).toString());
        // Glyph-run rows hit-test on the same monospaced positions they paint.
        if (laid.paintsGlyphRuns() && !doc->rowText(row).contains(u'\t')) {
            // Each UTF-16 unit is expected to take one advance, so 20 characters are 20 advances
            // wide. Rows with tabs are left out because a tab runs to the next stop and has no
            // fixed width.
            EXPECT_NEAR(laid.layout().lineAt(0).naturalTextWidth(), advance * doc->rowText(row).size(), 0.5);
        }
    }
}

}  // namespace
}  // namespace tolvan::ui
