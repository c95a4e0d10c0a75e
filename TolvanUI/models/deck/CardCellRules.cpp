#include "TolvanUI/models/deck/CardCellRules.h"

#include <algorithm>
#include <cmath>

namespace tolvan::ui {

std::optional<HeightRange> CardCellRules::resizeRange(CardKind kind) {
    switch (kind) {
    case CardKind::Table:
    case CardKind::Sql: return HeightRange{240, 900};
    case CardKind::Diff:
    case CardKind::File:
    case CardKind::Shell:
    case CardKind::Log: return HeightRange{240, 1400};
    case CardKind::Note: return std::nullopt;
    }
    return std::nullopt;
}

double CardCellRules::draggedHeight(double startHeight, double distance, const HeightRange& range) {
    return std::round(std::clamp(startHeight + distance, range.min, range.max));
}

}  // namespace tolvan::ui
