/*
 * Maps each layout to its stored name and back; any other name, an empty or capitalised one
 * included, gives none.
 */
#include "TolvanUI/models/patch/PatchLayout.h"

namespace tolvan::ui {

std::string_view patchLayoutName(PatchLayout layout) { return layout == PatchLayout::Split ? "split" : "unified"; }

std::optional<PatchLayout> patchLayoutFromName(std::string_view name) {
    if (name == "unified") return PatchLayout::Unified;
    if (name == "split") return PatchLayout::Split;
    return std::nullopt;
}

}  // namespace tolvan::ui
