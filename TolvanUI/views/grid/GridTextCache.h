#pragma once
// The cell texts a grid surface drew last, fitted to their columns, so
// drawing the same cells again (the window's own repaint after a render, the
// next pass of the pinned overlay) neither measures nor elides their text
// again. An entry serves its cell only while the cell's
// text, font and room are the ones it was made for; the cache forgets
// everything once it holds a few screens of cells, so it stays small however
// far the grid scrolls. GUI thread only.

#include <cstdint>
#include <unordered_map>

#include <QFont>
#include <QString>

#include "TolvanUI/views/grid/GridFonts.h"

namespace tolvan::ui {

class GridTextCache {
public:
    struct Fitted {
        QString source;  // the cell's whole text
        QFont font;
        double width = 0;  // the room it was fitted to
        QString shown;     // the text as drawn: whole or cut with "…"; empty for none
        double advance = 0;
    };

    // The cell's text fitted to `width` in `font` (one of `face`'s fonts,
    // which share their metrics).
    const Fitted& fit(std::int64_t row, int position, const QString& text, const GridFonts::Face& face,
                      const QFont& font, double width);

    std::size_t size() const { return entries_.size(); }
    void clear() { entries_.clear(); }

    // More cells than this and the cache starts over.
    static constexpr std::size_t kMostCells = 4096;

private:
    struct Key {
        std::int64_t row = 0;
        int position = 0;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        std::size_t operator()(const Key& key) const {
            return std::hash<std::int64_t>()(key.row * 1024 + key.position);
        }
    };
    std::unordered_map<Key, Fitted, KeyHash> entries_;
};

}  // namespace tolvan::ui
