#pragma once
// The brand's shapes as plain geometry: the path-data reader of the wordmark
// outline (absolute M, L, H, V, Q and Z only), and the mark's stem, boxes
// and tile measured in the 104-unit grid. Views turn these into painter
// paths. Pure; any thread.

#include <algorithm>
#include <vector>

#include <QString>

namespace tolvan::ui {

struct BrandPoint {
    double x = 0;
    double y = 0;
    bool operator==(const BrandPoint&) const = default;
};

struct BrandPathOp {
    enum class Kind { Move, Line, Quad, Close };
    Kind kind = Kind::Move;
    BrandPoint to;
    BrandPoint control;  // Quad only
    bool operator==(const BrandPathOp&) const = default;
};

struct BrandRect {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;
    bool operator==(const BrandRect&) const = default;
};

// A rectangle of the mark with one rounded corner.
struct BrandBox {
    enum class Corner { BottomLeft, TopRight };
    BrandRect rect;
    Corner corner = Corner::BottomLeft;
    double radius = 0;
    bool operator==(const BrandBox&) const = default;
};

class BrandPath {
public:
    static constexpr double kGrid = 104;
    static constexpr double kWordmarkWidth = 455.8;
    static constexpr double kWordmarkHeight = 89.7;

    // Never fails: numbers that do not convert in full are dropped, and the
    // numbers of an unknown command letter (lower case included) are ignored.
    static std::vector<BrandPathOp> parse(const QString& data);

    // The wordmark's scale in a frame: the largest that keeps its proportions.
    // Drawn at (x + k * px, y + k * py), it is anchored at the frame's top-left.
    static double wordmarkScale(double width, double height) {
        return std::min(height / kWordmarkHeight, width / kWordmarkWidth);
    }

    // The stem and the four boxes (two boxes, each followed by its hole, to be
    // filled even-odd) for a frame, anchored at its top-left corner in the
    // square of side min(width, height).
    static BrandRect stem(const BrandRect& frame);
    static std::vector<BrandBox> boxes(const BrandRect& frame);
    // The tile of side `side`: its corner radius and the side of the mark on it.
    static double tileRadius(double side) { return side * 25.15 / 112; }
    static double tileMarkSide(double side) { return side * 0.625243 * 104 / 112; }
    // The lockup at `height`: the gap between mark and wordmark, and the wordmark's size.
    static double lockupGap(double height) { return 0.1672 * height; }
    static double lockupWordmarkScale(double height) { return height * 0.0066; }
};

}  // namespace tolvan::ui
