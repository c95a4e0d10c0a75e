/*
 * Translates between result column indexes and table column identifiers, builds the header texts,
 * and works out widths by handing sampled texts to the caller's measuring functions. The two data
 * width functions share the cut at 80 characters, the 22 added to a cell's text and the range of
 * 50 to 360, so a first width and a later fit agree. Rows not in memory are measured as "NULL" by
 * the first and passed over by the second.
 */
#include "TolvanUI/models/grid/GridColumnRules.h"

#include <algorithm>
#include <cmath>

#include "TolvanUI/models/cards/GridCellText.h"
#include "TolvanUI/models/grid/GridData.h"

namespace tolvan::ui {

std::optional<std::int64_t> GridColumnRules::dataColumn(const QString& identifier) {
    if (!identifier.startsWith(QLatin1Char('c')) || identifier.size() < 2) return std::nullopt;
    const QStringView rest = QStringView(identifier).mid(1);
    // Checked digit by digit because toLongLong would also accept a sign, and "c-1" must not read
    // as an index.
    for (const QChar c : rest)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return std::nullopt;
    bool ok = false;
    const qlonglong value = rest.toLongLong(&ok);
    // Digits alone can still overflow 64 bits.
    if (!ok) return std::nullopt;
    return value;
}

QString GridColumnRules::secondLine(const QueryResult::Column& column) {
    QString text = QString::fromStdString(column.type);
    if (column.references) text += QStringLiteral(" \u2192 ") + QString::fromStdString(column.references->table);
    return text;
}

QString GridColumnRules::toolTip(const QueryResult::Column& column) {
    QString text = QString::fromStdString(column.type);
    if (column.references)
        text += QStringLiteral(" \u2192 ") + QString::fromStdString(column.references->table) + QLatin1Char('.') +
                QString::fromStdString(column.references->column);
    return text;
}

bool GridColumnRules::alignsRight(const std::string& type) { return GridData::isNumericType(type); }

double GridColumnRules::initialWidth(const GridData& data, std::int64_t index, const Measures& measure) {
    if (index < 0 || index >= static_cast<std::int64_t>(data.columns.size())) return 50;
    const QueryResult::Column& column = data.columns[static_cast<std::size_t>(index)];
    // The wider header line decides: a name of 70 over a type line of 40 starts the column at 94.
    double width =
        std::max(measure.headerName(QString::fromStdString(column.name)), measure.headerType(secondLine(column))) + 24;
    const std::int64_t sample = std::min<std::int64_t>(data.rowCount(), kSampleRows);
    for (std::int64_t r = 0; r < sample; ++r) {
        const GridData::Row* row = data.row(r);
        // Also stands for a row too short to have this column.
        QString text = QStringLiteral("NULL");
        if (row && index < static_cast<std::int64_t>(row->size()) && (*row)[static_cast<std::size_t>(index)])
            text = GridCellText::leading(QString::fromStdString(*(*row)[static_cast<std::size_t>(index)]),
                                         kSampleCharacters);
        width = std::max(width, measure.cell(text) + 22);
    }
    return std::clamp(width, 50.0, 360.0);
}

double GridColumnRules::valuesWidth(const GridData& data, std::int64_t index, std::int64_t first, std::int64_t last,
                                    const Measures& measure) {
    if (index < 0 || index >= static_cast<std::int64_t>(data.columns.size())) return 50;
    const std::string* longest = nullptr;
    // By chunk: rows not read yet cost nothing, however many there are.
    for (const GridRows::Chunk& chunk : data.rows.chunks) {
        if (!chunk.rows || chunk.start + chunk.count <= first || chunk.start >= last) continue;
        // Turns grid rows into rows of the chunk, the end excluded: for a chunk of 100 rows
        // starting at 100, the range 150..<300 becomes 50..<100.
        const std::int64_t from = std::max(first, chunk.start) - chunk.start;
        const std::int64_t to = std::min(last, chunk.start + chunk.count) - chunk.start;
        for (std::int64_t r = from; r < to; ++r) {
            const GridData::Row& row = (*chunk.rows)[static_cast<std::size_t>(r)];
            if (index >= static_cast<std::int64_t>(row.size())) continue;
            const auto& value = row[static_cast<std::size_t>(index)];
            // Compares bytes, not drawn widths, to spare a measure per value; of equally long
            // values the first stays. The pointer refers into the chunk's rows, so it holds just
            // as long as they do.
            if (value && (!longest || value->size() > longest->size())) longest = &*value;
        }
    }
    double width = 50;
    if (longest) width = measure.cell(GridCellText::leading(QString::fromStdString(*longest), kSampleCharacters)) + 22;
    return std::clamp(width, 50.0, 360.0);
}

double GridColumnRules::rowNumberWidth(std::int64_t rows, std::int64_t rowOffset, double digitWidth) {
    // Raising to 999 gives small results room for three digits, so the width stays put as they
    // grow. For 1200 rows at offset 9000 the number is 10200, and a digit width of 7.2 gives 9 * 5
    // + 14 = 59.
    const std::int64_t n = std::max<std::int64_t>(rows + rowOffset, 999);
    int digits = 0;
    for (std::int64_t v = n; v > 0; v /= 10) ++digits;
    return std::max(std::ceil(digitWidth + 1) * digits + 14, 34.0);
}

std::optional<QString> GridColumnRules::sortIdentifier(const std::optional<SortKey>& sort,
                                                       const std::vector<QueryResult::Column>& columns) {
    if (!sort) return std::nullopt;
    for (std::size_t i = 0; i < columns.size(); ++i)
        if (columns[i].name == sort->column) return identifier(static_cast<std::int64_t>(i));
    return std::nullopt;
}

}  // namespace tolvan::ui
