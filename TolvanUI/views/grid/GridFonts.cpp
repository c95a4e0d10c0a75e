/*
 * Turns one font family and size into four measured faces, for cells, small text and the two
 * header lines, plus the heights and digit width taken from them. The constructor runs apply()
 * with the default choices, so the shared object is ready on first use, and later changes go
 * through apply() again. Faces are overwritten in place, so a reference from cell() or small()
 * stays valid and shows the new values.
 */
#include "TolvanUI/views/grid/GridFonts.h"

#include <cmath>

#include "TolvanUI/models/grid/GridColumnRules.h"
#include "TolvanUI/models/grid/GridData.h"
#include "TolvanUI/models/grid/GridMetrics.h"
#include "TolvanUI/models/theme/EditorFontChoices.h"
#include "TolvanUI/views/design/EditorFont.h"

namespace tolvan::ui {

GridFonts& GridFonts::shared() {
    static GridFonts fonts;
    return fonts;
}

GridFonts::GridFonts() { apply(EditorFontChoices::defaultFamily(), EditorFontChoices::kDefaultSize); }

GridFonts::Face GridFonts::makeFace(const QString& family, double size) {
    Face face;
    face.font = EditorFont::font(EditorFontChoices{family, size});
    face.struck = face.font;
    face.struck.setStrikeOut(true);
    face.metrics = QFontMetricsF(face.font);
    face.lineHeight = face.metrics.ascent() + face.metrics.descent() + face.metrics.leading();
    face.capHeight = face.metrics.capHeight();
    face.ascent = face.metrics.ascent();
    face.ellipsisWidth = face.metrics.horizontalAdvance(QStringLiteral("\u2026"));
    return face;
}

bool GridFonts::apply(const QString& family, double size) {
    const EditorFontChoices spec = EditorFontChoices::normalised(family, size);
    // family_ is still empty during the constructor's call, which forces the first build. The
    // comparison uses normalised values, so two requests that normalise alike count as no change.
    if (!family_.isEmpty() && spec.family == family_ && spec.size == size_) return false;
    family_ = spec.family;
    size_ = spec.size;
    cell_ = makeFace(family_, GridMetrics::cellSize(size_));
    small_ = makeFace(family_, GridMetrics::smallSize(size_));
    headerName_ = makeFace(family_, GridMetrics::headerNameSize(size_));
    headerType_ = makeFace(family_, GridMetrics::headerTypeSize(size_));
    // The heights and the digit width read the faces, so they must follow the makeFace calls; the
    // casts drop any fraction.
    rowHeight_ = static_cast<int>(GridMetrics::rowHeight(cell_.lineHeight));
    headerHeight_ = static_cast<int>(GridMetrics::headerHeight(headerName_.lineHeight, headerType_.lineHeight));
    digitWidth_ = small_.metrics.horizontalAdvance(QLatin1Char('m'));
    return true;
}

double GridFonts::rowNumberWidth(const GridData& data) const {
    return GridColumnRules::rowNumberWidth(data.rowCount(), data.rowOffset, digitWidth_);
}

QString GridFonts::fitted(const Face& face, const QString& text, double width) {
    if (width <= 0) return {};
    if (face.metrics.horizontalAdvance(text) <= width) return text;
    return face.metrics.elidedText(text, Qt::ElideRight, width);
}

}  // namespace tolvan::ui
