/*
 * Fits offsets and ranges that may no longer match the text into its bounds, with selection
 * building on caret for its start.
 */
#include "TolvanUI/models/editor/EditorPlacement.h"

#include <algorithm>

namespace tolvan::ui {

qsizetype EditorPlacement::caret(qsizetype offset, qsizetype length) {
    return std::clamp<qsizetype>(offset, 0, std::max<qsizetype>(length, 0));
}

std::pair<qsizetype, qsizetype> EditorPlacement::selection(qsizetype location, qsizetype length, qsizetype textLength) {
    const qsizetype start = caret(location, textLength);
    // The start is already inside the text, so the upper bound cannot be negative, as std::clamp
    // needs. Location 8, length 10 in 12 units gives 8 to 12.
    const qsizetype size = std::clamp<qsizetype>(length, 0, std::max<qsizetype>(textLength, 0) - start);
    return {start, start + size};
}

bool EditorPlacement::restores(const std::optional<int>& origin) { return origin && *origin != 0; }

}  // namespace tolvan::ui
