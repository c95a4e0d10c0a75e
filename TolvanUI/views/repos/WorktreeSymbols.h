#pragma once
// The marks of worktree rows that the icon set has no drawing for: the
// active checkout's ring with a filled centre and an agent's sparkles, each
// drawn into a 10 x 10 box. GUI thread only.

class QColor;
class QPainter;
class QRectF;

namespace tolvan::ui {

class WorktreeSymbols {
public:
    static void paintActiveMark(QPainter& p, const QRectF& box, const QColor& color);
    static void paintSparkles(QPainter& p, const QRectF& box, const QColor& color);
};

}  // namespace tolvan::ui
