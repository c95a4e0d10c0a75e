#pragma once
// How tall a card in the stack may be dragged, by kind, and the height a
// drag sets. A note card has no handle: its height follows its text. Pure
// functions; any thread.

#include <optional>

#include "TolvanUI/models/cards/CardKinds.h"
#include "TolvanUI/models/cards/CardModel.h"

namespace tolvan::ui {

class CardCellRules {
public:
    static std::optional<HeightRange> resizeRange(CardKind kind);
    // The start height plus the drag distance, limited to the range and
    // rounded to a whole point.
    static double draggedHeight(double startHeight, double distance, const HeightRange& range);
};

}  // namespace tolvan::ui
