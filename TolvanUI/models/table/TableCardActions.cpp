/*
 * Turns a table card's table, columns, filters and row values into display texts, new filter lists
 * and small result values, keeping no state between calls. Filter text goes both ways through
 * WhereSyntax, while the wording for the title is built here. An empty optional means there is
 * nothing to add, show or open, so callers test the result before they use it.
 */
#include "TolvanUI/models/table/TableCardActions.h"

#include <algorithm>

#include "TolvanCore/browse/WhereSyntax.h"
#include "TolvanCore/db/schema/DBTable.h"

namespace tolvan::ui {

std::expected<std::vector<Filter>, QString> TableCardActions::readWhere(const QString& text) {
    auto parsed = WhereSyntax::parse(text.toStdString());
    if (!parsed) return std::unexpected(QString::fromStdString(parsed.error().description));
    // Moves the parsed list into the result; returning *parsed as it stands would copy the vector.
    return std::move(*parsed);
}

QString TableCardActions::whereText(const std::vector<Filter>& filters) {
    return QString::fromStdString(WhereSyntax::text(filters));
}

QString TableCardActions::filterText(const Filter& filter) {
    const QString column = QString::fromStdString(filter.column);
    // A filter without values gives an empty text here, since front() on an empty vector is
    // undefined.
    const QString first = filter.values.empty() ? QString() : QString::fromStdString(filter.values.front());
    switch (filter.op) {
        case Filter::Op::Eq: return column + QStringLiteral(" = ") + first;
        case Filter::Op::IsNull: return column + QStringLiteral(" is null");
        case Filter::Op::IsNotNull: return column + QStringLiteral(" is not null");
        case Filter::Op::In:
            // The number of values, not the values: a long list would swamp the title.
            return column + QStringLiteral(" in (") + QString::number(filter.values.size()) + QLatin1Char(')');
        // Comparisons read as SQL writes them, as "=" does.
        case Filter::Op::Ne: return column + QStringLiteral(" <> ") + first;
        case Filter::Op::Lt: return column + QStringLiteral(" < ") + first;
        case Filter::Op::Le: return column + QStringLiteral(" <= ") + first;
        case Filter::Op::Gt: return column + QStringLiteral(" > ") + first;
        case Filter::Op::Ge: return column + QStringLiteral(" >= ") + first;
        default: break;
    }
    // Any operator without a case above shows its raw text. The length is passed along because a
    // string_view need not end in a null character.
    const std::string_view op = rawText(filter.op);
    return column + QLatin1Char(' ') + QString::fromLatin1(op.data(), static_cast<qsizetype>(op.size())) +
           QLatin1Char(' ') + first;
}

std::optional<std::vector<Filter>> TableCardActions::withFilter(const std::vector<Filter>& filters,
                                                                const std::string& column, Filter::Op op,
                                                                const std::optional<std::string>& value) {
    // No value leaves the list empty, while an empty string is stored as one value, so the two
    // make different filters. The comparison below then covers column, operator and values
    // together.
    Filter added{column, op, {}};
    if (value) added.values.push_back(*value);
    if (std::find(filters.begin(), filters.end(), added) != filters.end()) return std::nullopt;
    std::vector<Filter> result = filters;
    result.push_back(std::move(added));
    return result;
}

std::optional<RowDetail> TableCardActions::rowDetail(const DBTable& table,
                                                     const std::vector<QueryResult::Column>& columns,
                                                     const std::optional<Row>& row, int index) {
    if (!row || row->empty()) return std::nullopt;
    // The fallback label counts from one: index 0 of orders gives "orders #1".
    QString label = QString::number(index + 1);
    if (!table.primaryKey.empty()) {
        // With a key of several columns, the first alone makes the label.
        const auto it = std::find_if(columns.begin(), columns.end(),
                                     [&](const QueryResult::Column& c) { return c.name == table.primaryKey.front(); });
        // When the column is not found, `at` equals columns.size(), so the iterator is tested
        // before the row is read. The row may also be shorter than the columns, and a NULL key
        // value leaves the row number in place.
        const auto at = static_cast<std::size_t>(it - columns.begin());
        if (it != columns.end() && at < row->size() && (*row)[at]) label = QString::fromStdString(*(*row)[at]);
    }
    RowDetail detail;
    detail.index = index;
    detail.title = QString::fromStdString(table.name) + QStringLiteral(" #") + label;
    detail.columns = columns;
    detail.values = *row;
    return detail;
}

std::optional<TableCardActions::ReferenceToOpen> TableCardActions::referenceAt(
    const DBTable& table, const std::vector<QueryResult::Column>& columns, const std::optional<Row>& row, int column) {
    if (column < 0 || static_cast<std::size_t>(column) >= columns.size()) return std::nullopt;
    const QueryResult::Column& shown = columns[static_cast<std::size_t>(column)];
    // The row's length is checked apart from the columns' because the two lists come in separately
    // and the value is read by index next.
    if (!shown.references || !row || static_cast<std::size_t>(column) >= row->size()) return std::nullopt;
    const auto& value = (*row)[static_cast<std::size_t>(column)];
    if (!value) return std::nullopt;
    ReferenceToOpen open;
    open.key = *shown.references;
    open.value = *value;
    open.origin = QString::fromStdString(table.name) + u'.' + QString::fromStdString(shown.name) +
                  QStringLiteral(" = ") + QString::fromStdString(*value);
    return open;
}

bool TableCardActions::lastEnabled(const DBTable& table, const std::optional<SortKey>& sort) {
    return !table.primaryKey.empty() || sort.has_value();
}

FieldIdentifiers TableCardActions::filterIdentifiers(const DBTable& table) {
    FieldIdentifiers identifiers;
    // emplace leaves an entry that is already there, so for "Id" followed by "ID" the entry made
    // for "Id" stays.
    for (const DBColumn& column : table.columns)
        identifiers.emplace(QString::fromStdString(column.name).toLower(), FieldTokenKind::Attribute);
    return identifiers;
}

// An error wins over everything, even over columns that are already there. Progress is left for a
// load with no columns yet: (false, 0, true) gives Progress, (false, 5, true) keeps the Grid, and
// (false, 0, false) gives a Grid without columns.
TableCardActions::DataContent TableCardActions::dataContent(bool hasError, std::size_t columnCount, bool loading) {
    if (hasError) return DataContent::Error;
    if (columnCount > 0 || !loading) return DataContent::Grid;
    return DataContent::Progress;
}

}  // namespace tolvan::ui
