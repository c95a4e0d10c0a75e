#pragma once
// The clipboard side of a result grid: the texts the copy commands make of
// selected rows (TSV, a Markdown table, JSON, a SQL value list, a cell's
// condition), and loading the rows the grid dropped before a copy. Each
// reads the GridData it is given and leaves it as it is. GUI thread only.

#include <cstdint>
#include <expected>
#include <functional>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include <QCoroTask>
#include <QString>

#include "TolvanCore/base/APIError.h"
#include "TolvanCore/sql/SQLDialect.h"
#include "TolvanUI/models/grid/GridCopyError.h"
#include "TolvanUI/models/grid/GridData.h"

namespace tolvan::ui {

class SystemActions;

class GridCopy {
public:
    // A refused copy, or the error of the page fetch that failed.
    using CopyFailure = std::variant<GridCopyError, APIError>;
    using TextMaker = std::function<QString(const GridData&)>;
    using NoteSink = std::function<void(const QString&)>;

    static constexpr std::int64_t kCopyFetchCap = 50000;

    // A copy in which every page holding one of the rows is loaded; the grid
    // itself is left as it is. Fetches at most kCopyFetchCap rows, one page at a time.
    static QCoro::Task<std::expected<GridData, CopyFailure>> rowsForCopy(const GridData& grid,
                                                                         std::vector<std::int64_t> numbers,
                                                                         GridData::PageFetch fetch);
    // Loads what is missing, makes the text and puts it on the clipboard; a
    // failure goes to `note` (silent without one).
    static QCoro::Task<> copyRows(const GridData& grid, std::vector<std::int64_t> numbers, GridData::PageFetch fetch,
                                  TextMaker make, SystemActions& system, NoteSink note);
    // Copies at once when every row is in memory; else a task loads what is
    // missing into its own copy of the grid first (see copyRows), so the
    // grid may change or go meanwhile.
    static void copyRowsSoon(const GridData& grid, std::vector<std::int64_t> numbers, GridData::PageFetch fetch,
                             TextMaker make, SystemActions& system, NoteSink note);
    // "Copy failed. " and the error as a sentence; a refusal's own message.
    static QString copyFailureText(const CopyFailure& failure);

    // Texts of the given rows in the given order; rows not in memory and
    // indexes out of range are left out.
    static QString tsvText(const GridData& grid, const std::vector<std::int64_t>& numbers, bool header);
    static QString markdownTable(const GridData& grid, const std::vector<std::int64_t>& numbers);
    static QString jsonText(const GridData& grid, const std::vector<std::int64_t>& numbers);
    // Text values are quoted as the dialect reads them (MySQL also doubles
    // backslashes), so a list copied from a MySQL grid runs there unchanged.
    static QString sqlValueList(const GridData& grid, const std::vector<std::int64_t>& numbers, std::int64_t column,
                                SQLDialect dialect = SQLDialect::postgres);
    // "<column> = <value>" or "<column> is null", named and quoted as the
    // dialect writes them; empty for a column out of range.
    static QString cellCondition(const GridData& grid, std::int64_t column, const std::optional<std::string>& value,
                                 SQLDialect dialect = SQLDialect::postgres);
};

}  // namespace tolvan::ui
