/*
 * Looks a kind's resize range up in its card kind row and turns a drag into a whole height within
 * a range.
 */
#include "TolvanUI/models/deck/CardCellRules.h"

#include <algorithm>
#include <cmath>

#include "TolvanUI/models/cards/CardKinds.h"

namespace tolvan::ui {

std::optional<HeightRange> CardCellRules::resizeRange(CardKind kind) { return cardKindRow(kind).resize; }

double CardCellRules::draggedHeight(double startHeight, double distance, const HeightRange& range) {
    // In a range of 100 to 400, a start of 380 dragged by 50.4 gives 400. range.min must not
    // exceed range.max.
    return std::round(std::clamp(startHeight + distance, range.min, range.max));
}

}  // namespace tolvan::ui
