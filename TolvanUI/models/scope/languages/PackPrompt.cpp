/*
 * Builds a prompt's id from its root and packs, independent of the order in which the packs are
 * listed.
 */
#include "TolvanUI/models/scope/languages/PackPrompt.h"

#include <algorithm>

namespace tolvan::ui {

std::string PackPrompt::id() const {
    // Sorts a copy, so the member keeps its order; b, a and a, b on root r both give r:a,b.
    std::vector<std::string> sorted = ids;
    std::sort(sorted.begin(), sorted.end());
    std::string out = root.id + ":";
    for (std::size_t i = 0; i < sorted.size(); ++i) {
        if (i > 0) out += ",";
        out += sorted[i];
    }
    return out;
}

}  // namespace tolvan::ui
