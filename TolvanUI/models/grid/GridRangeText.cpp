/*
 * Builds tab-separated text from the loaded rows of a cell range, passing over rows that are not
 * in memory instead of fetching them.
 */
#include "TolvanUI/models/grid/GridRangeText.h"

#include <QStringList>

#include "TolvanUI/models/grid/GridData.h"

namespace tolvan::ui {

QString GridRangeText::make(const GridData& data, std::int64_t top, std::int64_t bottom,
                            const std::vector<std::int64_t>& indexes) {
    QStringList lines;
    // Both ends of the range are included, cut to row 0 and to the last result row.
    for (std::int64_t r = std::max<std::int64_t>(top, 0); r <= bottom && r < data.rowCount(); ++r) {
        const GridData::Row* values = data.row(r);
        if (!values) continue;
        QStringList fields;
        for (const std::int64_t index : indexes) {
            if (index < 0 || index >= static_cast<std::int64_t>(values->size())) {
                // The empty field keeps the later columns in their places on the line.
                fields << QString();
                continue;
            }
            const auto& value = (*values)[static_cast<std::size_t>(index)];
            QString text = value ? QString::fromStdString(*value) : QStringLiteral("NULL");
            // A tab left inside a value would read as a field break when the text is pasted.
            text.replace(QLatin1Char('\t'), QLatin1Char(' '));
            text.replace(QLatin1Char('\n'), QLatin1Char(' '));
            fields << text;
        }
        lines << fields.join(QLatin1Char('\t'));
    }
    return lines.join(QLatin1Char('\n'));
}

}  // namespace tolvan::ui
