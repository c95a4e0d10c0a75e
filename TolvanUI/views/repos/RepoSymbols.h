#pragma once
// The symbols of the repository section's rows that the shared icon set
// does not draw (changes, staged, stashes, stars, the current branch, an
// agent's worktree); any other name goes to IconSet. Drawn on a 16-unit
// grid scaled into `box`, in `color`. GUI thread only.

class QColor;
class QPainter;
class QRectF;
class QString;

namespace tolvan::ui {

void paintRepoSymbol(QPainter& painter, const QRectF& box, const QString& name, const QColor& color);

}  // namespace tolvan::ui
