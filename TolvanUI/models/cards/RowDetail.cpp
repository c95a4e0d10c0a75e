/*
 * Formats one result row as JSON for copying, and its cells as labels and clipped text.
 */
#include "TolvanUI/models/cards/RowDetail.h"

#include <nlohmann/json.hpp>

namespace tolvan::ui {

QString RowDetail::jsonText() const {
    nlohmann::json row = nlohmann::json::object();
    // Stops at the shorter list. Columns id, name, id with cells 1, NULL, 2 give "id": "1" and
    // "name": null; cell text stays a JSON string, even for numbers.
    for (std::size_t i = 0; i < columns.size() && i < values.size(); ++i) {
        if (row.contains(columns[i].name)) continue;  // the first same-named column keeps its value
        row[columns[i].name] = values[i] ? nlohmann::json(*values[i]) : nlohmann::json(nullptr);
    }
    const nlohmann::json array = nlohmann::json::array({row});
    // The replace handler puts U+FFFD for invalid UTF-8, where the default handler would throw.
    return QString::fromStdString(array.dump(2, ' ', false, nlohmann::json::error_handler_t::replace));
}

QString RowDetail::referenceHelp(const QueryResult::Column& column, const std::string& value) {
    const std::string table = column.references ? column.references->table : std::string();
    // Both texts go in with one arg call, so a "%2" inside the table name is not filled in.
    return QStringLiteral("Open %1 %2.").arg(QString::fromStdString(table), QString::fromStdString(value));
}

QString RowDetail::referenceLabel(const QueryResult::Column& column, const std::string& value) {
    return QString::fromStdString(column.name) + QStringLiteral(" = ") + QString::fromStdString(value);
}

// Finds the break that ends line `limit` and cuts before it: "a\nb\nc" with limit 2 gives "a\nb".
QString RowDetail::clippedLines(const QString& text, int limit) {
    qsizetype at = -1;
    for (int line = 0; line < limit; ++line) {
        at = text.indexOf(u'\n', at + 1);
        if (at < 0) return text;
    }
    return text.left(at);
}

}  // namespace tolvan::ui
