/*
 * Computes sizes and positions for the line-number ruler and answers which run mark a click hits.
 * The count from lineCount suits thickness, whose result barRect uses as the ruler's right edge.
 * Nothing is measured or drawn here.
 */
#include "TolvanUI/models/editor/RulerLayout.h"

#include <algorithm>
#include <cmath>

namespace tolvan::ui {

double RulerLayout::numberSize(double textSize) { return std::max(textSize - 2, 8.0); }

// "a" and "b" on two lines give 3; "a" with a final line feed has 2 blocks, the last empty, and
// gives 2.
int RulerLayout::lineCount(int blocks, bool lastEmpty) { return 1 + std::max(blocks, 1) - (lastEmpty ? 1 : 0); }

double RulerLayout::thickness(double digitWidth, int count, bool withRuns) {
    const int digits = static_cast<int>(QString::number(std::max(count, 1)).size());
    // With digits 7 wide, a count of 5 is sized as two digits: 14 + 14 = 28, raised to 30. A count
    // of 150 gives 21 + 14 = 35.
    const double width = std::max(std::ceil(digitWidth * std::max(digits, 2) + 14), kLeastThickness);
    return width + (withRuns ? kRunColumn : 0);
}

std::optional<SQLRange> RulerLayout::statementBar(std::u16string_view text, const SQLStatements::Index& statements,
                                                  qsizetype caret, std::optional<SQLRange> selection) {
    if (statements.statementCount(2) < 2) return std::nullopt;
    const auto at = static_cast<std::size_t>(std::clamp<qsizetype>(caret, 0, static_cast<qsizetype>(text.size())));
    return statements.statementRange(text, at, selection);
}

QRectF RulerLayout::barRect(double thickness, double top, double height) {
    return {thickness - 3, top + 1, 2, std::max(height - 2, 4.0)};
}

std::optional<QString> RulerLayout::runAt(const std::optional<GutterRuns>& runs, double x, std::optional<int> line) {
    // Only x is tested against the hit width, so a click that belongs to no line has to arrive as
    // an empty line.
    if (!runs || x >= kRunHitWidth || !line) return std::nullopt;
    const auto it = runs->lines.find(*line);
    if (it == runs->lines.end()) return std::nullopt;
    return it->second;
}

QString RulerLayout::runTip(const GutterRuns& runs, const QString& command) {
    if (runs.off) return *runs.off;
    return QStringLiteral("Run in a new shell card, in this file's folder:\n") + command;
}

std::array<QPointF, 3> RulerLayout::runMark(double top, double lineHeight, double fragmentHeight) {
    const double middle = top + std::min(lineHeight, fragmentHeight) / 2;
    return {QPointF(4, middle - 4), QPointF(10.96, middle), QPointF(4, middle + 4)};
}

}  // namespace tolvan::ui
