#pragma once
// The data grid's fonts and metrics, one set for the whole program, derived
// from the editor font's family and size: the cell font, a smaller font for
// row numbers and the NULL and DEFAULT markers, the header's name and type
// fonts, the row and header heights. Metrics are measured once per change
// of the editor font, so painting never measures a font. GUI thread only.

#include <cstdint>

#include <QFont>
#include <QFontMetricsF>
#include <QString>

namespace tolvan::ui {

class GridData;

class GridFonts {
public:
    struct Face {
        QFont font;
        QFont struck;  // the same with a strikethrough, for rows marked deleted
        QFontMetricsF metrics{QFont()};
        double lineHeight = 0;  // ascent + descent + leading
        double capHeight = 0;
        double ascent = 0;
        double ellipsisWidth = 0;
    };

    static GridFonts& shared();

    // Sets the fonts for this family and size ("JetBrains Mono" for an empty
    // family, 13 for a size not above 0, else clamped to 9...24); true when
    // anything changed.
    bool apply(const QString& family, double size);

    const Face& cell() const { return cell_; }
    const Face& small() const { return small_; }
    const Face& headerName() const { return headerName_; }
    const Face& headerType() const { return headerType_; }
    int rowHeight() const { return rowHeight_; }
    int headerHeight() const { return headerHeight_; }
    double rowNumberWidth(const GridData& data) const;

    // A text drawn at most `width` wide: the text itself when it fits, else
    // cut with "…".
    static QString fitted(const Face& face, const QString& text, double width);

private:
    GridFonts();
    static Face makeFace(const QString& family, double size);

    QString family_;
    double size_ = 0;
    Face cell_;
    Face small_;
    Face headerName_;
    Face headerType_;
    int rowHeight_ = 22;
    int headerHeight_ = 32;
    double digitWidth_ = 7;
};

}  // namespace tolvan::ui
