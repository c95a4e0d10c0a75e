/*
 * Turns one laid-out graph row into coordinates. Lane numbers become x positions through laneX,
 * and strokes joins the row's top edge, its node and its bottom edge, so that the lines of
 * neighbouring rows meet where the rows touch.
 */
#include "TolvanUI/models/log/LogGraphGeometry.h"

#include <algorithm>

namespace tolvan::ui {

// Lane 0 centres on 5 and lane 7 on 75; lane 9 is folded to 75 as well.
double LogGraphGeometry::laneX(std::int32_t lane) { return (std::min(lane, kMaxColumns - 1) + 0.5) * kPitch; }

LogGraphGeometry::Point LogGraphGeometry::node(const CommitGraph::Row& row) { return {laneX(row.column), kHeight / 2}; }

std::vector<LogGraphGeometry::Stroke> LogGraphGeometry::strokes(const CommitGraph::Row& row) {
    using Kind = CommitGraph::Line::Kind;
    const double middle = kHeight / 2;
    const Point centre = node(row);
    std::vector<Stroke> out;
    out.reserve(row.lines.size());
    for (const CommitGraph::Line& line : row.lines) {
        Stroke stroke;
        stroke.color = line.color;
        const double from = laneX(line.from);
        const double to = laneX(line.to);
        switch (line.kind) {
            case Kind::Pass:
                stroke.start = {from, 0};
                stroke.end = {to, kHeight};
                // Compared by x, not by lane: a line from lane 7 to lane 9 has both ends at 75 and
                // stays straight.
                if (from != to) {
                    stroke.shape = Stroke::Shape::Cubic;
                    stroke.control1 = {from, middle};
                    stroke.control2 = {to, middle};
                }
                break;
            case Kind::Into:
                stroke.start = {from, 0};
                stroke.end = centre;
                if (from != centre.x) {
                    stroke.shape = Stroke::Shape::Quadratic;
                    // Straight below the start and level with the node, so the curve leaves the
                    // top edge vertically and reaches the node sideways.
                    stroke.control1 = {from, middle};
                }
                break;
            case Kind::Out:
                stroke.start = centre;
                stroke.end = {to, kHeight};
                if (to != centre.x) {
                    stroke.shape = Stroke::Shape::Quadratic;
                    stroke.control1 = {to, middle};
                }
                break;
        }
        out.push_back(stroke);
    }
    return out;
}

int LogGraphGeometry::columns(const CommitGraph* shown) { return shown ? std::min(shown->maxWidth, kMaxColumns) : 0; }

}  // namespace tolvan::ui
