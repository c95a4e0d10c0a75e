/*
 * Folds a patch state into one hash, container by container in a fixed order. Sets and maps
 * iterate sorted by key, so equal states hash alike; the command lists count in their stored
 * order, as they do in the comparison.
 */
#include "TolvanUI/models/patch/PatchState.h"

#include <string_view>

namespace {

std::size_t patchStateMix(std::size_t h, std::size_t v) { return (h ^ v) * 0x100000001B3ull + 0x9E3779B97F4A7C15ull; }

}  // namespace

std::size_t std::hash<tolvan::ui::PatchState>::operator()(const tolvan::ui::PatchState& state) const noexcept {
    std::size_t h = 0xCBF29CE484222325ull;
    for (const int hunk : state.collapsed) h = patchStateMix(h, static_cast<std::size_t>(hunk));
    // The constants between containers mark where one ends: gap 1 with 20 lines in `down` mixes
    // differently from the same pair in `up`.
    h = patchStateMix(h, 0x5A);
    for (const auto& [gap, n] : state.down) h = patchStateMix(patchStateMix(h, gap), static_cast<std::size_t>(n));
    h = patchStateMix(h, 0xA5);
    for (const auto& [gap, n] : state.up) h = patchStateMix(patchStateMix(h, gap), static_cast<std::size_t>(n));
    h = patchStateMix(h, 0x3C);
    for (const auto command : state.hunkActions)
        h = patchStateMix(h, std::hash<std::string_view>{}(tolvan::wireName(command)));
    h = patchStateMix(h, 0xC3);
    for (const auto& [hunk, commands] : state.hunkOffers) {
        h = patchStateMix(h, static_cast<std::size_t>(hunk));
        for (const auto command : commands)
            h = patchStateMix(h, std::hash<std::string_view>{}(tolvan::wireName(command)));
    }
    return h;
}
