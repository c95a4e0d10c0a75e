/*
 * Hands the grid its cell texts cut to the column's width, keyed by row and column position, and
 * measures again only when the text, font or width differs from what the entry was made with. A
 * changed cell is refitted in place.
 */
#include "TolvanUI/views/grid/GridTextCache.h"

namespace tolvan::ui {

const GridTextCache::Fitted& GridTextCache::fit(std::int64_t row, int position, const QString& text,
                                                const GridFonts::Face& face, const QFont& font, double width) {
    const Key key{row, position};
    if (const auto it = entries_.find(key);
        it != entries_.end() && it->second.width == width && it->second.source == text && it->second.font == font)
        return it->second;
    // Clearing destroys the entries behind references returned earlier, so a caller must finish
    // with one result before it asks for another.
    if (entries_.size() >= kMostCells) entries_.clear();
    Fitted& entry = entries_[key];
    entry.source = text;
    entry.font = font;
    entry.width = width;
    // As GridFonts::fitted, measuring a text that fits only once.
    const double whole = width > 0 ? face.metrics.horizontalAdvance(text) : 0;
    if (width <= 0) {
        entry.shown.clear();
        entry.advance = 0;
    } else if (whole <= width) {
        entry.shown = text;
        entry.advance = whole;
    } else {
        entry.shown = face.metrics.elidedText(text, Qt::ElideRight, width);
        entry.advance = entry.shown.isEmpty() ? 0 : face.metrics.horizontalAdvance(entry.shown);
    }
    return entry;
}

}  // namespace tolvan::ui
