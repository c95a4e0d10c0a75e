#pragma once
// One row of a PatchTextView, laid out once for a document, a font and a
// theme: its text layout (for hit tests) and what painting it takes. A row
// whose characters each shaped to one left-to-right glyph is painted from
// glyph runs cut by colour, shaped once without formats (and once more in
// italics when comments need them); any other row (fallback fonts, right to
// left text, clusters) is painted by its layout with the colour formats, as
// text layouts do. Both look the same. GUI thread only.

#include <memory>
#include <vector>

#include <QColor>
#include <QList>
#include <QPointF>
#include <QRawFont>
#include <QRectF>

class QFont;
class QPainter;
class QTextLayout;

namespace tolvan::ui {

class PatchDocument;

class PatchTextViewRow {
public:
    PatchTextViewRow(const PatchDocument& document, int row, const QFont& font, double tabStop, bool dark);
    ~PatchTextViewRow();
    PatchTextViewRow(const PatchTextViewRow&) = delete;
    PatchTextViewRow& operator=(const PatchTextViewRow&) = delete;

    // The row's layout: one line from x 0, positioned at 0.
    const QTextLayout& layout() const { return *layout_; }
    // Whether it paints from glyph runs (else through the layout).
    bool paintsGlyphRuns() const { return glyphs_; }
    // Paints the row with its layout's top-left at `origin`; the characters
    // from `selectFrom` to `selectTo` (row offsets) on `selection`.
    void draw(QPainter& painter, const QPointF& origin, int selectFrom, int selectTo, const QColor& selection) const;

private:
    // Glyphs `from` to `to` of the upright or the italic shaping, in one ink.
    struct Run {
        int from = 0;
        int to = 0;
        bool slanted = false;
        QColor color;
    };
    struct Shaped {
        QRawFont font;
        QList<quint32> glyphs;
        QList<QPointF> positions;
    };
    struct Mark {
        double left = 0;
        double right = 0;
        QColor color;
    };

    bool layGlyphRuns(const PatchDocument& document, int row, const QFont& font, double tabStop, bool dark);
    void setFormats(const PatchDocument& document, int row, bool dark);

    std::unique_ptr<QTextLayout> layout_;
    bool glyphs_ = false;
    Shaped upright_;
    Shaped italic_;
    std::vector<Run> runs_;
    std::vector<Mark> marks_;
};

}  // namespace tolvan::ui
