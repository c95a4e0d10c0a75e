/*
 * Takes the new identity and clears the other members singly, so an added member needs its own
 * line here.
 */
#include "TolvanUI/models/grid/GridMemory.h"

namespace tolvan::ui {

void GridMemory::reset(std::int64_t newIdentity) {
    identity = newIdentity;
    origin.reset();
    anchor.reset();
    focus.reset();
    rows.clear();
    pinned.reset();
    columns.clear();
}

}  // namespace tolvan::ui
