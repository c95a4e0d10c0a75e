#pragma once
// The arithmetic of an editor's line-number ruler: its width for the text's
// line count and the number font, the number size, the SQL statement bar
// beside the statement under the caret, and the run marks of the gutter
// (what lies under a click, what the tool tip says, where the triangle
// sits). The ruler widget only measures fonts and draws. Pure functions;
// any thread.

#include <array>
#include <optional>
#include <string_view>

#include <QPointF>
#include <QRectF>
#include <QString>

#include "TolvanCore/sql/SQLStatements.h"
#include "TolvanUI/models/cards/ScrollMemory.h"

namespace tolvan::ui {

struct RulerLayout {
    RulerLayout() = delete;

    static constexpr double kLeastThickness = 30;
    static constexpr double kRunColumn = 14;    // added when the ruler shows run marks
    static constexpr double kRunHitWidth = 16;  // clicks left of this hit a run mark
    static constexpr double kLabelGap = 6;      // right edge to the number's end

    // The numbers are two points smaller than the text, never below 8.
    static double numberSize(double textSize);
    // One more than the lines, a final line feed adding none: `blocks` is
    // the text's paragraph count, `lastEmpty` whether the last one is empty.
    static int lineCount(int blocks, bool lastEmpty);
    // Wide enough for the count's digits (at least two) in a font whose "m"
    // is `digitWidth` wide, at least 30; 14 more with run marks, even when
    // there are none to show.
    static double thickness(double digitWidth, int count, bool withRuns);

    // The range to mark beside the statement under the caret or selection:
    // only when the text holds two statements or more.
    static std::optional<SQLRange> statementBar(std::u16string_view text, const SQLStatements::Index& statements,
                                                qsizetype caret, std::optional<SQLRange> selection);
    // The bar for the marked range's lines, `top` and `height` in ruler
    // coordinates: 2 wide, 3 left of the edge, at least 4 tall.
    static QRectF barRect(double thickness, double top, double height);

    // The command of the run mark under a click `x` on 1-based `line`.
    static std::optional<QString> runAt(const std::optional<GutterRuns>& runs, double x, std::optional<int> line);
    // The run mark's tool tip: why running is off, else what a click runs.
    static QString runTip(const GutterRuns& runs, const QString& command);
    // The triangle on a line fragment starting at `top`: its first text line
    // of `lineHeight` (capped by the fragment's height) holds its middle.
    static std::array<QPointF, 3> runMark(double top, double lineHeight, double fragmentHeight);
};

}  // namespace tolvan::ui
