#pragma once
// One result row a query or table card opened beside its grid: its place,
// the panel's title, the result's columns and the row's cells (none is SQL
// NULL). Also the row as the JSON the panel copies. Pure value; any thread.

#include <optional>
#include <string>
#include <vector>

#include <QString>

#include "TolvanCore/query/QueryResult.h"

namespace tolvan::ui {

struct RowDetail {
    int index = 0;  // 0-based place in its result
    QString title;  // "Row 12"
    std::vector<QueryResult::Column> columns;
    std::vector<std::optional<std::string>> values;  // one per column
    // Per column, whether the box cut the cell at its 4 KB and nothing here
    // holds the rest: the panel marks it, as the grid does; empty: none.
    std::vector<bool> cut;
    bool operator==(const RowDetail&) const = default;

    bool isCut(std::size_t column) const { return column < cut.size() && cut[column]; }

    // A JSON array holding one object: column name to cell text, null for
    // NULL; keys sorted, the first of two same-named columns wins.
    QString jsonText() const;
    // "Open <table> <value>." and the origin label "<column> = <value>" of a
    // foreign-key cell.
    static QString referenceHelp(const QueryResult::Column& column, const std::string& value);
    static QString referenceLabel(const QueryResult::Column& column, const std::string& value);
    // At most `limit` lines of a cell's text.
    static QString clippedLines(const QString& text, int limit);
};

}  // namespace tolvan::ui
