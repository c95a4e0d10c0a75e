/*
 * Turns pasted text into either one fill value or a list of single-cell edits, by splitting it
 * into fields and asking the caller which data column each field lands on.
 */
#include "TolvanUI/models/grid/GridPastePlan.h"

namespace tolvan::ui {

std::vector<std::vector<QString>> GridPastePlan::fields(const QString& text) {
    QString normal = text;
    normal.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    std::vector<std::vector<QString>> lines;
    for (const QString& line : normal.split(QLatin1Char('\n'))) {
        const QStringList parts = line.split(QLatin1Char('\t'));
        lines.emplace_back(parts.begin(), parts.end());
    }
    // "a\n" splits into "a" and "", and the "" goes. Empty text also splits into one empty field,
    // so no line is left and make() answers an empty plan.
    if (!lines.empty() && lines.back().size() == 1 && lines.back().front().isEmpty()) lines.pop_back();
    return lines;
}

CellEdit GridPastePlan::valueOf(const QString& field) {
    // The match is exact: "null" in lower case stays text.
    if (field == QStringLiteral("NULL")) return CellEdit::null();
    return CellEdit::value(field.toStdString());
}

GridPastePlan GridPastePlan::make(const QString& text, std::int64_t top, int left, std::int64_t rowCount,
                                  const std::function<std::optional<std::int64_t>(int position)>& dataColumnAt) {
    GridPastePlan plan;
    const auto lines = fields(text);
    if (lines.empty()) return plan;
    if (lines.size() == 1 && lines.front().size() == 1) {
        plan.fill = valueOf(lines.front().front());
        return plan;
    }
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::int64_t row = top + static_cast<std::int64_t>(i);
        if (row >= rowCount) break;  // pasting never adds rows
        const auto& line = lines[i];
        for (std::size_t k = 0; k < line.size(); ++k) {
            const int position = left + static_cast<int>(k);
            // With `left` 3 and a last table position of 4, a line of four fields fills 3 and 4
            // and stops at 5. Position 0 ends the line without asking `dataColumnAt`.
            const std::optional<std::int64_t> index = position >= 1 ? dataColumnAt(position) : std::nullopt;
            if (!index) break;  // the rest of the line has nowhere to go
            plan.cells.push_back({row, *index, valueOf(line[k])});
        }
    }
    return plan;
}

}  // namespace tolvan::ui
