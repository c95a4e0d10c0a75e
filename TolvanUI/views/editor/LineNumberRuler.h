#pragma once
// The line-number ruler beside an editor's text: the numbers of the visible
// lines (the caret's line in the text colour), the current-line band across
// the gutter, a thin bar beside the SQL statement under the caret when the
// owner asks for it, and run marks on lines that carry a command, which run
// it on a click and explain it in a tool tip. Only visible lines are
// measured and drawn; a refit without a change of the text's length or the
// font does nothing. GUI thread only.

#include <functional>
#include <optional>

#include <QWidget>

#include "TolvanUI/models/cards/ScrollMemory.h"
#include "TolvanUI/models/theme/EditorFontChoices.h"

namespace tolvan::ui {

class EditorTextView;

class LineNumberRuler : public QWidget {
    Q_OBJECT
public:
    using RunAction = std::function<void(const QString& command)>;

    // Made by the view (EditorTextView::attachRuler), which lays it out.
    explicit LineNumberRuler(EditorTextView* view);

    // Sizes the ruler for the text's line count and the number font; without
    // `force`, nothing happens while neither changed.
    void fit(bool force);
    int thickness() const { return thickness_; }

    void setMarksStatement(bool marks);
    bool marksStatement() const { return marksStatement_; }
    // A different value repaints; the owner refits with force after it, since
    // run marks widen the ruler.
    void setRuns(const std::optional<GutterRuns>& runs);
    const std::optional<GutterRuns>& runs() const { return runs_; }
    void setOnRun(RunAction action) { onRun_ = std::move(action); }

    // The 1-based line under `y` (ruler coordinates), none beside the text.
    std::optional<int> lineAt(double y) const;
    std::optional<QString> runAt(const QPointF& point) const;
    // Where the statement bar was last drawn; none when there was none.
    const std::optional<QRectF>& statementBar() const { return drawnBar_; }
    // The number drawn in the text colour at the last paint; none without a band.
    std::optional<int> highlightedLine() const { return highlighted_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    QFont numberFont() const;
    EditorFontChoices spec() const;
    void paintStatementBar(QPainter& painter);

    EditorTextView* view_;
    bool marksStatement_ = false;
    qsizetype fitLines_ = -1;
    std::optional<EditorFontChoices> fitFont_;
    std::optional<GutterRuns> runs_;
    RunAction onRun_;
    int thickness_ = 30;
    std::optional<QRectF> drawnBar_;
    std::optional<int> highlighted_;
};

}  // namespace tolvan::ui
