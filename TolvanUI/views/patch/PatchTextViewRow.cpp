/*
 * Lays out one row of a patch and paints its text, word backgrounds and selection. The constructor
 * first tries layGlyphRuns, which shapes the text plainly and turns the document's paints into
 * background marks and glyph runs; if that fails, it builds a fresh layout and hands it the same
 * paints through setFormats. The outcome sits in glyphs_, and draw picks its path by it. Both
 * paths leave layout_ laid for hit tests, and both must treat the kinds of paint alike to look the
 * same.
 */
#include "TolvanUI/views/patch/PatchTextViewRow.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

#include <QFont>
#include <QGlyphRun>
#include <QPainter>
#include <QTextLayout>

#include "TolvanUI/models/patch/PatchDocument.h"
#include "TolvanUI/models/theme/PaletteColors.h"
#include "TolvanUI/models/theme/SyntaxRoles.h"
#include "TolvanUI/views/theme/Palette.h"

namespace tolvan::ui {
namespace {

std::unique_ptr<QTextLayout> patchRowLayout(const QString& text, const QFont& font, double tabStop) {
    auto layout = std::make_unique<QTextLayout>(text, font);
    // Keeps the shaped glyphs past endLayout, or every paint and hit test
    // of the row would shape its text again.
    layout->setCacheEnabled(true);
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    option.setTabStopDistance(tabStop);
    layout->setTextOption(option);
    return layout;
}

void patchRowLayOneLine(QTextLayout& layout) {
    layout.beginLayout();
    QTextLine line = layout.createLine();
    if (line.isValid()) {
        line.setLineWidth(1e7);
        line.setPosition(QPointF(0, 0));
    }
    layout.endLayout();
}

// The layout's glyphs when every character became one glyph of one font,
// left to right in character order; none otherwise.
std::optional<QGlyphRun> patchRowOneGlyphEach(const QTextLayout& layout, qsizetype length) {
    const QList<QGlyphRun> runs = layout.glyphRuns();
    // A second run can mean a fallback font, and a count other than the length means glyphs and
    // characters no longer pair up: a ligature that turns two characters into one glyph gives 1
    // against 2.
    if (runs.size() != 1 || runs[0].isRightToLeft() || runs[0].glyphIndexes().size() != length) return std::nullopt;
    const QList<QPointF> positions = runs[0].positions();
    for (qsizetype i = 1; i < positions.size(); ++i)
        if (positions[i].x() < positions[i - 1].x()) return std::nullopt;
    return runs[0];
}

bool patchRowIsBlank(QChar c) { return c == u' ' || c == u'\t'; }

}  // namespace

PatchTextViewRow::PatchTextViewRow(const PatchDocument& document, int row, const QFont& font, double tabStop, bool dark)
    : layout_(patchRowLayout(document.rowText(row).toString(), font, tabStop)) {
    // layGlyphRuns gives up before it fills marks_, runs_ or a shaping, so a false leaves these
    // empty for the other path.
    glyphs_ = layGlyphRuns(document, row, font, tabStop, dark);
    if (glyphs_) return;
    // The general case: the colours as formats of a layout laid again.
    layout_ = patchRowLayout(document.rowText(row).toString(), font, tabStop);
    // The formats go in before the line is laid, since italics change the shaping.
    setFormats(document, row, dark);
    patchRowLayOneLine(*layout_);
}

// Defined here because the header only declares QTextLayout, and unique_ptr needs the complete
// type to delete it.
PatchTextViewRow::~PatchTextViewRow() = default;

// Shapes the row without formats, spreads the paints over per-character arrays, then gathers equal
// neighbours into marks and runs. Returns false when glyphs and characters don't match one to one,
// or when the italic shaping would shift a character; the caller then has to lay the row with
// formats.
bool PatchTextViewRow::layGlyphRuns(const PatchDocument& document, int row, const QFont& font, double tabStop,
                                    bool dark) {
    patchRowLayOneLine(*layout_);
    const QString& text = layout_->text();
    const qsizetype length = text.size();
    if (length == 0) return true;
    const auto upright = patchRowOneGlyphEach(*layout_, length);
    if (!upright) return false;

    // Each character's ink, slant and background; a later paint wins, and a
    // comment's slant stays under a later colour, as merged formats do.
    const QColor ink = Palette::color(PaletteRole::Ink, dark);
    std::vector<QRgb> colors(static_cast<std::size_t>(length), ink.rgba());
    std::vector<QRgb> backs(static_cast<std::size_t>(length), 0);
    std::vector<bool> slanted(static_cast<std::size_t>(length), false);
    bool anySlanted = false;
    const int start = document.starts()[static_cast<std::size_t>(row)];
    for (const PatchDocument::Paint& p : document.paintsOf(row)) {
        // Paints count from the document's start, so the row's start comes off, and the clamp
        // keeps the part inside the row: with start 100 and length 10, a paint at 95 of length 8
        // gives 0 to 3.
        const auto from = static_cast<std::size_t>(std::clamp<qsizetype>(p.start - start, 0, length));
        const auto to = static_cast<std::size_t>(std::clamp<qsizetype>(p.start - start + p.length, 0, length));
        switch (p.kind) {
            case PatchDocument::Paint::Kind::Syntax: {
                const QRgb color = Palette::color(syntaxRole(p.token), dark).rgba();
                const bool comment = p.token == SyntaxToken::Kind::Comment;
                for (std::size_t i = from; i < to; ++i) {
                    colors[i] = color;
                    if (comment) slanted[i] = true;
                }
                // A comment clipped to nothing must not cost the second shaping.
                anySlanted = anySlanted || (comment && to > from);
                break;
            }
            case PatchDocument::Paint::Kind::Changed:
                std::fill(backs.begin() + static_cast<std::ptrdiff_t>(from),
                          backs.begin() + static_cast<std::ptrdiff_t>(to),
                          Palette::color(p.added ? PaletteRole::AddedWord : PaletteRole::RemovedWord, dark).rgba());
                break;
            case PatchDocument::Paint::Kind::Styled:
                std::fill(colors.begin() + static_cast<std::ptrdiff_t>(from),
                          colors.begin() + static_cast<std::ptrdiff_t>(to), Palette::color(p.color, dark).rgba());
                break;
            case PatchDocument::Paint::Kind::Link: break;
        }
    }
    std::optional<QGlyphRun> italic;
    if (anySlanted) {
        QFont slant = font;
        slant.setItalic(true);
        // The whole text is shaped again, not just the comments, so that index i means the same
        // character in both shapings and a run can cut either one. The same tab stop keeps tabs
        // aligned.
        const auto italicLayout = patchRowLayout(text, slant, tabStop);
        patchRowLayOneLine(*italicLayout);
        italic = patchRowOneGlyphEach(*italicLayout, length);
        // Italics placed over the upright positions must not move a character.
        if (!italic) return false;
        const QList<QPointF> a = upright->positions();
        const QList<QPointF> b = italic->positions();
        for (qsizetype i = 0; i < length; ++i)
            if (std::abs(a[i].x() - b[i].x()) > 0.01) return false;
    }

    const QList<QPointF> positions = upright->positions();
    const double end = layout_->lineAt(0).naturalTextWidth();
    // The left edge of character i, or the text's end when i is the length, which a mark up to the
    // last character needs as its right edge.
    const auto xOf = [&](std::size_t i) {
        return i < static_cast<std::size_t>(length) ? positions[static_cast<qsizetype>(i)].x() : end;
    };
    // Equal neighbours become one mark: backs of 0, 0, A, A, 0 give a single mark from the x of
    // character 2 to that of character 4.
    for (std::size_t i = 0; i < backs.size();) {
        std::size_t j = i + 1;
        while (j < backs.size() && backs[j] == backs[i]) ++j;
        if (backs[i] != 0) marks_.push_back({xOf(i), xOf(j), QColor::fromRgba(backs[i])});
        i = j;
    }
    // Kept as long as the row, because draw points raw glyph data into these lists.
    upright_ = {upright->rawFont(), upright->glyphIndexes(), upright->positions()};
    if (italic) italic_ = {italic->rawFont(), italic->glyphIndexes(), italic->positions()};
    // Runs of one ink and slant; blanks show no ink and join either side.
    const auto cut = [&](std::size_t from, std::size_t to, bool slant, QRgb color) {
        runs_.push_back({static_cast<int>(from), static_cast<int>(to), slant, QColor::fromRgba(color)});
    };
    // A run starts where the last one was cut, so blanks go to the run before them and leading
    // ones to the first. In "ab  cd" with ab red and cd blue, the change shows at 4 and cuts 0 to
    // 4; the end cuts 4 to 6.
    std::size_t from = 0;
    std::optional<std::pair<bool, QRgb>> look;
    for (std::size_t i = 0; i < static_cast<std::size_t>(length); ++i) {
        if (patchRowIsBlank(text[static_cast<qsizetype>(i)])) continue;
        const std::pair<bool, QRgb> here{slanted[i], colors[i]};
        if (look && *look != here) {
            cut(from, i, look->first, look->second);
            from = i;
        }
        if (!look || *look != here) look = here;
    }
    if (look) cut(from, static_cast<std::size_t>(length), look->first, look->second);
    return true;
}

void PatchTextViewRow::setFormats(const PatchDocument& document, int row, bool dark) {
    const int start = document.starts()[static_cast<std::size_t>(row)];
    QList<QTextLayout::FormatRange> formats;
    for (const PatchDocument::Paint& p : document.paintsOf(row)) {
        QTextCharFormat format;
        switch (p.kind) {
            case PatchDocument::Paint::Kind::Syntax:
                format.setForeground(Palette::color(syntaxRole(p.token), dark));
                if (p.token == SyntaxToken::Kind::Comment) format.setFontItalic(true);
                break;
            case PatchDocument::Paint::Kind::Changed:
                format.setBackground(Palette::color(p.added ? PaletteRole::AddedWord : PaletteRole::RemovedWord, dark));
                break;
            case PatchDocument::Paint::Kind::Styled: format.setForeground(Palette::color(p.color, dark)); break;
            case PatchDocument::Paint::Kind::Link: continue;
        }
        formats.append({p.start - start, p.length, format});
    }
    layout_->setFormats(formats);
}

// Paints backgrounds first, then the text over them. Offsets outside the row are clamped, and a
// from at or past the to means no selection.
void PatchTextViewRow::draw(QPainter& painter, const QPointF& origin, int selectFrom, int selectTo,
                            const QColor& selection) const {
    const int length = static_cast<int>(layout_->text().size());
    selectFrom = std::clamp(selectFrom, 0, length);
    selectTo = std::clamp(selectTo, 0, length);
    if (!glyphs_) {
        QList<QTextLayout::FormatRange> selections;
        if (selectTo > selectFrom) {
            QTextCharFormat format;
            format.setBackground(selection);
            selections.append({selectFrom, selectTo - selectFrom, format});
        }
        layout_->draw(&painter, origin, selections);
        return;
    }
    if (layout_->lineCount() == 0) return;
    const QTextLine line = layout_->lineAt(0);
    const double height = line.height();
    // Backgrounds cover whole pixels, as a text layout's do; the selection
    // stands in for a word mark where they meet.
    const auto fill = [&](double left, double right, const QColor& color) {
        if (right > left)
            painter.fillRect(QRectF(origin.x() + left, origin.y(), right - left, height).toAlignedRect(), color);
    };
    const bool selected = selectTo > selectFrom;
    const double selectLeft = selected ? line.cursorToX(selectFrom) : 0;
    const double selectRight = selected ? line.cursorToX(selectTo) : 0;
    for (const Mark& m : marks_) {
        if (!selected || m.right <= selectLeft || m.left >= selectRight) {
            fill(m.left, m.right, m.color);
            continue;
        }
        // The mark is split around the selection instead of painted under it, or a translucent
        // selection colour would mix with it. A mark from 10 to 50 with a selection from 20 to 30
        // keeps 10 to 20 and 30 to 50; a side with no width is dropped by fill.
        fill(m.left, selectLeft, m.color);
        fill(selectRight, m.right, m.color);
    }
    if (selected) fill(selectLeft, selectRight, selection);
    const QPen pen = painter.pen();
    QGlyphRun glyphs;  // points into the kept glyphs, copies nothing
    for (const Run& run : runs_) {
        const Shaped& shaped = run.slanted ? italic_ : upright_;
        glyphs.setRawFont(shaped.font);
        // Glyphs and positions share the run's offset. The positions are relative to the layout's
        // top-left, so `origin` is the one shift needed.
        glyphs.setRawData(shaped.glyphs.constData() + run.from, shaped.positions.constData() + run.from,
                          run.to - run.from);
        painter.setPen(run.color);
        painter.drawGlyphRun(origin, glyphs);
    }
    painter.setPen(pen);
}

}  // namespace tolvan::ui
