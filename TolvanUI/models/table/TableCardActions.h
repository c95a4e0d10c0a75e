#pragma once
// The decisions of a table card's view, as pure functions of the card's
// table, grid columns and row values: reading the filter field, adding a
// filter from the grid, a filter as the card's title names it, the row
// shown beside the grid, the reference a cell opens, whether Last can run,
// which names the filter field colours, and what the data tab shows. Also
// the view's fixed texts. Pure; any thread.

#include <expected>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <QString>

#include "TolvanCore/browse/Filter.h"
#include "TolvanCore/browse/SortKey.h"
#include "TolvanCore/query/QueryResult.h"
#include "TolvanUI/models/cards/RowDetail.h"
#include "TolvanUI/models/editor/FieldCompletion.h"

namespace tolvan {
struct DBTable;
}

namespace tolvan::ui {

class TableCardActions {
public:
    static constexpr const char* kWhereLabel = "where";
    static constexpr const char* kFilterPlaceholder = "Filter, e.g. status_id = 4 and name ilike '%lens%'";
    static constexpr const char* kReloadHelp = "Reload: Load the table again.";
    static constexpr const char* kFirstTitle = "First";
    static constexpr const char* kFirstHelp = "Go to the first page.";
    static constexpr const char* kLastTitle = "Last";
    static constexpr const char* kLastHelp = "Go to the last page, by primary key.";
    static constexpr const char* kCopyTitle = "Copy as TSV";
    static constexpr const char* kCopyHelp = "Copy all rows browsed so far, tab separated.";
    static constexpr const char* kFilteringWhat = "filtering";

    using Row = std::vector<std::optional<std::string>>;

    // The filters of the field's text, or the parse failure's description.
    static std::expected<std::vector<Filter>, QString> readWhere(const QString& text);
    // The filters as the field shows them.
    static QString whereText(const std::vector<Filter>& filters);
    // One filter as the card's title names it: "status = new", "id in (3)".
    static QString filterText(const Filter& filter);

    // The filters with one more appended; none when an equal one is there.
    static std::optional<std::vector<Filter>> withFilter(const std::vector<Filter>& filters, const std::string& column,
                                                         Filter::Op op, const std::optional<std::string>& value);

    // The row beside the grid, titled "<table> #<key>" (or the row number
    // plus one when the first key column is not shown or is NULL); none when
    // the row is not in memory or has no values.
    static std::optional<RowDetail> rowDetail(const DBTable& table, const std::vector<QueryResult::Column>& columns,
                                              const std::optional<Row>& row, int index);

    struct ReferenceToOpen {
        QueryResult::ForeignKey key;
        std::string value;
        QString origin;  // "orders.customer_id = 7"
        bool operator==(const ReferenceToOpen&) const = default;
    };
    // What a reference cell opens; none for a column without a reference, a
    // row not in memory or a NULL value.
    static std::optional<ReferenceToOpen> referenceAt(const DBTable& table,
                                                      const std::vector<QueryResult::Column>& columns,
                                                      const std::optional<Row>& row, int column);

    // Last needs a primary key or a sort to find the end by.
    static bool lastEnabled(const DBTable& table, const std::optional<SortKey>& sort);

    // Every column name, lower-cased, as an attribute; the first of two names
    // that lower-case alike is kept.
    static FieldIdentifiers filterIdentifiers(const DBTable& table);

    enum class DataContent { Error, Grid, Progress };
    static DataContent dataContent(bool hasError, std::size_t columnCount, bool loading);
    // The header rule runs while a load replaces a grid that is shown.
    static bool headerLoading(bool loading, std::size_t columnCount) { return loading && columnCount > 0; }
};

}  // namespace tolvan::ui
