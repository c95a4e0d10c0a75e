#pragma once
// Where one row of the commit graph draws, in the column's own coordinates
// (x to the right, y down, 10 per lane, 24 high, lanes 8 and up folded onto
// the last of 8 columns): one stroke per line of the row, in its order, and
// the node. Views only turn these into paths. Pure; any thread.

#include <cstdint>
#include <vector>

#include "TolvanCore/gitparsers/CommitGraph.h"

namespace tolvan::ui {

struct LogGraphGeometry {
    static constexpr double kPitch = 10;
    static constexpr double kHeight = 24;
    static constexpr int kMaxColumns = 8;
    static constexpr double kLineWidth = 1.5;
    static constexpr double kNodeDiameter = 5;

    struct Point {
        double x = 0;
        double y = 0;
        bool operator==(const Point&) const = default;
    };
    struct Stroke {
        enum class Shape { Straight, Quadratic, Cubic };
        Shape shape = Shape::Straight;
        Point start;
        Point control1;  // quadratic and cubic
        Point control2;  // cubic only
        Point end;
        std::int32_t color = 0;  // colour number: 0 grey, else a lane tone
        bool operator==(const Stroke&) const = default;
    };

    // The centre of a lane.
    static double laneX(std::int32_t lane);
    static Point node(const CommitGraph::Row& row);
    static std::vector<Stroke> strokes(const CommitGraph::Row& row);
    // The columns every row reserves: min(maxWidth, 8), or 0 without a graph shown.
    static int columns(const CommitGraph* shown);
};

}  // namespace tolvan::ui
