/*
 * Turns a loaded table record into display rows for its columns and indexes. Both functions walk
 * the record in its own order and give one row per entry, sharing small helpers for joining names
 * and finding a name in a list. Nothing is kept between calls.
 */
#include "TolvanUI/models/table/TableStructureRows.h"

#include <algorithm>

#include <QStringList>

#include "TolvanCore/db/schema/DBTable.h"

namespace tolvan::ui {
namespace {

QString tableStructureJoined(const std::vector<std::string>& names, const char* separator) {
    QStringList parts;
    for (const auto& name : names) parts << QString::fromStdString(name);
    return parts.join(QLatin1String(separator));
}

bool tableStructureHolds(const std::vector<std::string>& names, const std::string& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

}  // namespace

std::vector<TableStructureRows::Column> TableStructureRows::columns(const DBTable& table) {
    std::vector<Column> rows;
    rows.reserve(table.columns.size());
    for (const DBColumn& column : table.columns) {
        Column row;
        row.name = QString::fromStdString(column.name);
        row.type = QString::fromStdString(column.type);
        row.nullability = column.nullable ? QStringLiteral("null") : QStringLiteral("not null");
        row.primaryKey = tableStructureHolds(table.primaryKey, column.name);
        // Only the first key naming the column is shown, with all of its
        // referenced columns, so a composite key reads as one reference.
        for (const DBForeignKey& key : table.foreignKeys) {
            // For a key on (a, b) that refers to t (x, y), the rows of a and b both read "→ t.x,
            // y".
            if (!tableStructureHolds(key.columns, column.name)) continue;
            row.reference = QStringLiteral("→ ") + QString::fromStdString(key.referencedTable) + u'.' +
                            tableStructureJoined(key.referencedColumns, ", ");
            break;
        }
        // A column without a default keeps an empty optional, which stays distinct from a default
        // that is an empty string.
        if (column.defaultValue) row.defaultValue = QString::fromStdString(*column.defaultValue);
        rows.push_back(std::move(row));
    }
    return rows;
}

std::vector<TableStructureRows::Index> TableStructureRows::indexes(const DBTable& table) {
    std::vector<Index> rows;
    rows.reserve(table.indexes.size());
    for (const DBIndex& index : table.indexes) {
        Index row;
        row.name = QString::fromStdString(index.name);
        row.columns = tableStructureJoined(index.columns, ", ");
        // Primary is tested first, so an index that is both primary and unique is marked "PK".
        row.kindMark = index.primary  ? QString::fromLatin1(kKeyMark)
                       : index.unique ? QStringLiteral("Unique")
                                      : QString();
        const QString definition = QString::fromStdString(index.definition);
        // The text after the last " USING ", seven characters long, is taken as the method:
        // "CREATE INDEX i ON t USING btree (a)" gives "using btree (a)". A definition without it
        // is shown whole after "using ".
        const qsizetype using_ = definition.lastIndexOf(QLatin1String(" USING "));
        row.method = QStringLiteral("using ") + (using_ < 0 ? definition : definition.mid(using_ + 7));
        row.definition = definition;
        rows.push_back(std::move(row));
    }
    return rows;
}

}  // namespace tolvan::ui
