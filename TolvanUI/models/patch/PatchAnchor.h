#pragma once
// A reading place in a file's patch: the rows to look for, in order of
// preference (the first one the new document holds wins), and how far the
// top of that row stood below the top of the visible area. Rows are named
// by what they show, so a place survives a rebuild of the file's documents
// and a trip to another file and back. Plain value; any thread.

#include <vector>

#include "TolvanUI/models/patch/PatchRowID.h"

namespace tolvan::ui {

struct PatchAnchor {
    std::vector<PatchRowID> ids;
    double offset = 0;  // row top minus visible top, in pixels

    bool operator==(const PatchAnchor&) const = default;
};

}  // namespace tolvan::ui
