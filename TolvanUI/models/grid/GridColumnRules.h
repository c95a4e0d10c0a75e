#pragma once
// How the grid names, labels, aligns and sizes its table columns: the
// row-number column "rownumber" first, then one column "c<index>" per result
// column; the header's second line and tool tip; right alignment for numbers;
// the first width from the name and a sample of values; the row-number
// column's width from the largest row number. Widths are measured by the
// caller's fonts, handed in as functions. Pure; any thread.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <QString>

#include "TolvanCore/browse/SortKey.h"
#include "TolvanCore/query/QueryResult.h"

namespace tolvan::ui {

class GridData;

class GridColumnRules {
public:
    static constexpr const char* kRowNumberId = "rownumber";
    static constexpr double kRowNumberMinWidth = 30;
    static constexpr double kMinWidth = 40;
    static constexpr double kMaxWidth = 2000;
    static constexpr int kSampleRows = 50;
    static constexpr int kSampleCharacters = 80;

    static QString identifier(std::int64_t index) { return QStringLiteral("c%1").arg(index); }
    // The number after "c"; none for "rownumber" or anything that does not read as one.
    static std::optional<std::int64_t> dataColumn(const QString& identifier);

    // The header's second line: the type, and " → " with the referenced table.
    static QString secondLine(const QueryResult::Column& column);
    // The type, and " → table.column" for a reference.
    static QString toolTip(const QueryResult::Column& column);
    // Numbers align right; array types ("…]") and everything else left.
    static bool alignsRight(const std::string& type);

    // The width a data column starts with: its name and second line, and the
    // first 80 characters of the values of its first 50 rows ("NULL" for a
    // NULL or a row not in memory), clamped to 50...360. The measures give the
    // width of a text in the header name, header type and cell fonts.
    struct Measures {
        std::function<double(const QString&)> headerName;
        std::function<double(const QString&)> headerType;
        std::function<double(const QString&)> cell;
    };
    static double initialWidth(const GridData& data, std::int64_t index, const Measures& measure);
    // The width the loaded values of rows first..<last need, by the same
    // rule and cap as the first width (the header does not count). Only the
    // longest value, by its first 80 characters, is measured, so a page
    // of rows costs one measure per column.
    static double valuesWidth(const GridData& data, std::int64_t index, std::int64_t first, std::int64_t last,
                              const Measures& measure);

    // The row-number column's width for the largest row number, rows +
    // rowOffset raised to 999: one "m" of the small font per digit, 14 more,
    // at least 34.
    static double rowNumberWidth(std::int64_t rows, std::int64_t rowOffset, double digitWidth);

    // The identifier of the sorted column: the first result column of the
    // sort's name; none without a sort or such a column.
    static std::optional<QString> sortIdentifier(const std::optional<SortKey>& sort,
                                                 const std::vector<QueryResult::Column>& columns);
};

}  // namespace tolvan::ui
