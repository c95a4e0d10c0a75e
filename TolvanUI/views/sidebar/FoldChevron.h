#pragma once
// The chevron of a sidebar section's fold: pointing down while open, right
// while folded, centred in `frame`. GUI thread only.

class QColor;
class QPainter;
class QRect;

namespace tolvan::ui {

void paintFoldChevron(QPainter& painter, const QRect& frame, bool open, const QColor& color);

}  // namespace tolvan::ui
