#pragma once
// A card's remembered editor scroll position, kept by the card model so a
// rebuilt editor comes back where it was, and the run marks of the editor's
// gutter. Plain data; GUI thread only.

#include <map>
#include <optional>

#include <QString>

namespace tolvan::ui {

struct ScrollMemory {
    std::optional<int> origin;  // the vertical scroll offset, none until the editor scrolled
};

struct GutterRuns {
    std::map<int, QString> lines;  // line number -> the command the gutter offers to run there
    std::optional<QString> off;    // why running is unavailable, shown instead of the offer
    bool operator==(const GutterRuns&) const = default;
};

}  // namespace tolvan::ui
