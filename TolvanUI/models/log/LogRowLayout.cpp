#include "TolvanUI/models/log/LogRowLayout.h"

#include <algorithm>

namespace tolvan::ui {

LogRowLayout::Parts LogRowLayout::place(int left, int right, const Widths& widths) {
    Parts parts;
    int x = left + kInset;
    if (widths.graph > 0) {
        parts.graph = {x, widths.graph};
        x += widths.graph + kGap;
    } else {
        parts.graph = {x, 0};
    }
    parts.hash = {x, widths.hash};
    x += widths.hash + kGap;
    const int subjectLeft = x;

    // The block at the right keeps its natural width: the date's box, the
    // author, and the figures when there are some.
    const bool figures = widths.plus && widths.minus;
    int block = kDateWidth + kGap + widths.author;
    if (figures) block += kGap + *widths.minus + kFigureGap + *widths.plus;

    // The subject takes what is left before the block; the block never
    // starts to the left of the subject's place, so with no room left it
    // runs past the row's right edge instead of over the hash and the graph.
    const int room = std::max(0, right - kInset - block - kSubjectGap - subjectLeft);
    parts.subject = {subjectLeft, std::min(widths.subject, room)};
    parts.subjectCut = widths.subject > room;
    const int blockRight = std::max(right - kInset, subjectLeft + kSubjectGap + block);

    int end = blockRight;
    parts.date = {end - kDateWidth, kDateWidth};
    end = parts.date.left - kGap;
    parts.author = {end - widths.author, widths.author};
    end = parts.author.left;
    if (figures) {
        end -= kGap;
        parts.minus = Span{end - *widths.minus, *widths.minus};
        end = parts.minus->left - kFigureGap;
        parts.plus = Span{end - *widths.plus, *widths.plus};
    }
    return parts;
}

}  // namespace tolvan::ui
