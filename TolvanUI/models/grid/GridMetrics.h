#pragma once
// The grid's sizes as rules over the editor font: the point sizes of its
// fonts and the row and header heights from the fonts' line heights. The
// views measure the fonts and ask these rules. Pure; any thread.

#include <algorithm>
#include <cmath>

namespace tolvan::ui {

struct GridMetrics {
    static double cellSize(double editorSize) { return atLeast8(editorSize - 1); }
    // Row numbers, the NULL and DEFAULT markers and the header's name line.
    static double smallSize(double editorSize) { return atLeast8(editorSize - 1.5); }
    static double headerNameSize(double editorSize) { return atLeast8(editorSize - 1.5); }
    static double headerTypeSize(double editorSize) { return atLeast8(editorSize - 3.5); }

    static double rowHeight(double cellLineHeight) { return std::max(std::ceil(cellLineHeight) + 6, 22.0); }
    static double headerHeight(double nameLineHeight, double typeLineHeight) {
        return std::max(std::ceil(nameLineHeight) + 3 + std::ceil(typeLineHeight), 32.0);
    }
    // Where a line of text starts in a row: centred on the cap height, at
    // least 1 from the top.
    static double textTop(double rowHeight, double capHeight, double ascent) {
        return std::max(std::round((rowHeight - 1) / 2 + capHeight / 2 - ascent), 1.0);
    }

private:
    static double atLeast8(double size) { return std::max(size, 8.0); }
};

}  // namespace tolvan::ui
