/*
 * Flattens the project's database connections into one list of sidebar rows, where the level gives
 * the depth and a closed row simply has no children after it. rows() writes each connection's
 * header and then either its table tree or a failure row. The tree is flat for a plain SQLite file
 * and grouped by schema otherwise. Everything is computed from the Input passed in, so no state is
 * kept between calls.
 */
#include "TolvanUI/models/sidebar/ConnectionRows.h"

#include <algorithm>

#include <QLocale>

#include "TolvanUI/models/theme/BadgeTexts.h"

namespace tolvan::ui {
namespace {

bool connectionRowsIsView(const DBTable& table) {
    return table.kind == DBTable::Kind::View || table.kind == DBTable::Kind::MaterializedView;
}

QString connectionRowsText(const std::string& text) { return QString::fromStdString(text); }

SidebarRow connectionRowsTable(const DBTable& table, const DBConnection& connection, int level) {
    SidebarRow row;
    row.kind = SidebarRow::Kind::Table;
    row.level = level;
    // The one-letter prefix keeps keys of different row kinds apart: table users in schema public
    // of connection c1 gets "t:c1.public.users", its schema "s:c1.public" and the connection
    // "c:c1".
    row.key = QStringLiteral("t:") + connectionRowsText(connection.id + "." + table.schema + "." + table.name);
    row.connectionId = connection.id;
    row.schema = table.schema;
    row.table = table.name;
    const bool view = connectionRowsIsView(table);
    row.symbol = view ? QStringLiteral("eye") : QStringLiteral("tablecells");
    // Asks for the exact kind Table, not for "no view": a kind that is neither a table nor a view
    // keeps the table symbol but takes the other colour.
    row.symbolRole =
        table.kind == DBTable::Kind::Table ? PaletteRole::Secondary : PaletteColors::kindRole(CardKind::Table);
    row.title = connectionRowsText(table.name);
    // A view gets its tag even when it has an estimate. A table without an estimate has nothing at
    // its right edge.
    if (view) {
        row.trailing = SidebarRow::Trailing::Tag;
        row.trailingText = QStringLiteral("View");
    } else if (table.estimatedRows) {
        row.trailing = SidebarRow::Trailing::Number;
        row.trailingText = ConnectionRows::estimateText(*table.estimatedRows);
    }
    row.help = ConnectionRows::tableHelp(table, connection);
    row.trailingHelp = row.help;
    return row;
}

void connectionRowsTree(const ConnectionRows::Input& input, const DBConnection& connection,
                        std::vector<SidebarRow>& out) {
    const auto loaded = input.schemas.find(connection.id);
    // Static so that the reference below has something lasting to bind to when the schema has not
    // been loaded, and the loaded tables need not be copied.
    static const std::vector<DBTable> kNoTables;
    const std::vector<DBTable>& tables = loaded != input.schemas.end() ? loaded->second.tables : kNoTables;

    // Groups in the order their first table came, tables in the loaded order.
    std::vector<std::pair<std::string, std::vector<const DBTable*>>> groups;
    for (const DBTable& table : tables) {
        auto group = std::find_if(groups.begin(), groups.end(), [&](const auto& g) { return g.first == table.schema; });
        if (group == groups.end()) {
            groups.emplace_back(table.schema, std::vector<const DBTable*>{});
            group = groups.end() - 1;
        }
        // Points into the loaded schema held by the input, which must stay unchanged until the
        // rows are built.
        group->second.push_back(&table);
    }

    // Also true for no tables at all, so an empty SQLite connection leaves here without adding a
    // row. One table in a schema other than main is enough to bring the schema rows back.
    const bool onlyMain = std::all_of(groups.begin(), groups.end(), [](const auto& g) { return g.first == "main"; });
    if (connection.kind.isSQLite() && onlyMain) {
        for (const DBTable& table : tables) out.push_back(connectionRowsTable(table, connection, 1));
        return;
    }

    const std::string fallback = ConnectionRows::defaultSchema(connection);
    // The default schema comes first, then the rest by byte order: audit, public, zeta becomes
    // public, audit, zeta when public is the default.
    std::stable_sort(groups.begin(), groups.end(), [&](const auto& a, const auto& b) {
        const bool aFirst = a.first == fallback;
        const bool bFirst = b.first == fallback;
        if (aFirst != bFirst) return aFirst;
        return a.first < b.first;
    });
    for (const auto& [name, members] : groups) {
        SidebarRow row;
        row.kind = SidebarRow::Kind::Schema;
        row.level = 1;
        const QString key = ConnectionRows::schemaKey(connection.id, name);
        row.key = QStringLiteral("s:") + key;
        row.connectionId = connection.id;
        row.schema = name;
        row.foldable = true;
        // The set holds the closed schemas, so one seen for the first time is open. It is looked
        // up by the key without the "s:" prefix.
        row.open = !input.collapsedSchemas.contains(key);
        row.title = connectionRowsText(name);
        row.trailing = SidebarRow::Trailing::Tag;
        row.trailingText = ConnectionRows::countText(members);
        row.help = ConnectionRows::schemaHelp(name, connection);
        row.trailingHelp = row.help;
        // Read before the row is moved into the list, as the row should not be used after that.
        const bool open = row.open;
        out.push_back(std::move(row));
        if (!open) continue;
        for (const DBTable* table : members) out.push_back(connectionRowsTable(*table, connection, 2));
    }
}

}  // namespace

QString ConnectionRows::schemaKey(const std::string& connectionId, const std::string& schema) {
    return connectionRowsText(connectionId + "." + schema);
}

// In MySQL and MariaDB a schema is the same thing as a database, so the one the connection names
// takes the place that public has elsewhere.
std::string ConnectionRows::defaultSchema(const DBConnection& connection) {
    switch (connection.kind.value()) {
        case DBKind::Case::Sqlite: return "main";
        case DBKind::Case::Mysql:
        case DBKind::Case::Mariadb: return connection.database;
        default: return "public";
    }
}

bool ConnectionRows::isOpen(const DBConnection& connection, const SidebarFolds& folds,
                            const std::optional<std::string>& selected) {
    // Only a production connection that is not the selected one starts closed. With nothing
    // selected the comparison is false for every connection.
    const bool fallback = connection.environment != DBEnvironment::Production || selected == connection.id;
    return folds.isOpen(connection.id, SidebarFolds::List::Db, fallback);
}

std::vector<SidebarRow> ConnectionRows::rows(const Input& input) {
    std::vector<SidebarRow> out;
    for (const DBConnection& connection : input.connections) {
        const bool open = isOpen(connection, input.folds, input.selected);
        const auto loaded = input.schemas.find(connection.id);
        // Null means not loaded yet, which differs from a loaded schema without tables: the
        // failure row below depends on it.
        const DBSchema* schema = loaded != input.schemas.end() ? &loaded->second : nullptr;
        const SchemaFailures::Failure* failure = input.failures.failure(connection.id);

        SidebarRow row;
        row.kind = SidebarRow::Kind::Connection;
        row.key = QStringLiteral("c:") + connectionRowsText(connection.id);
        row.connectionId = connection.id;
        row.foldable = true;
        row.open = open;
        row.dot = BadgeTexts::environmentRole(connection.environment);
        row.title = connectionRowsText(connection.name);
        row.access = SidebarRow::Access{connection.access, connection.environment == DBEnvironment::Production,
                                        schema ? schema->serverAccess : std::nullopt, connection.kind};
        // Loading is checked first, so a retry after a failure shows the spinner in place of the
        // warning.
        if (input.loading.contains(connection.id)) {
            row.trailing = SidebarRow::Trailing::Spinner;
        } else if (!failure) {
            row.trailing = SidebarRow::Trailing::Tag;
            row.trailingText = kindTag(connection.kind);
            row.trailingHelp = kindHelp(connection);
        } else {
            row.trailing = SidebarRow::Trailing::Warning;
            row.trailingHelp = connectionRowsText(failure->sentence);
        }
        out.push_back(std::move(row));
        if (!open) continue;

        // A failed reload keeps the tables of the last load, with the warning on the header.
        // Without schema or failure the tree adds nothing, so a first load shows the header alone.
        if (schema || !failure) {
            connectionRowsTree(input, connection, out);
            continue;
        }
        SidebarRow failed;
        failed.kind = SidebarRow::Kind::Failure;
        failed.level = 1;
        failed.key = QStringLiteral("f:") + connectionRowsText(connection.id);
        failed.connectionId = connection.id;
        failed.title = QString::fromUtf8(kFailureText);
        failed.titleSecondary = true;
        failed.trailing = SidebarRow::Trailing::Button;
        failed.trailingText = QString::fromUtf8(kTryAgain);
        failed.help = connectionRowsText(failure->sentence);
        failed.trailingHelp = failed.help;
        out.push_back(std::move(failed));
    }
    return out;
}

QString ConnectionRows::kindTag(const DBKind& kind) { return connectionRowsText(kind.badge()); }

QString ConnectionRows::kindHelp(const DBConnection& connection) {
    const QString name = connectionRowsText(connection.kind.displayName());
    if (connection.kind.isSQLite()) return name + QStringLiteral(" · ") + connectionRowsText(connection.database);
    return name;
}

// Materialized views count as views. Five entries with two views give "3 tables · 2 views", and a
// schema of two views alone gives "0 tables · 2 views".
QString ConnectionRows::countText(const std::vector<const DBTable*>& tables) {
    const auto views =
        std::count_if(tables.begin(), tables.end(), [](const DBTable* t) { return connectionRowsIsView(*t); });
    const auto plain = static_cast<qint64>(tables.size()) - views;
    QString text = QString::number(plain) + (plain == 1 ? QStringLiteral(" table") : QStringLiteral(" tables"));
    if (views > 0)
        text += QStringLiteral(" · ") + QString::number(views) +
                (views == 1 ? QStringLiteral(" view") : QStringLiteral(" views"));
    return text;
}

// Commas from the locale's grouping become spaces, so 1234567 in an English locale reads "~1 234
// 567". Other grouping signs stay as they are.
QString ConnectionRows::estimateText(std::int64_t rows) {
    QString text = QLocale().toString(static_cast<qint64>(rows));
    text.replace(QLatin1Char(','), QLatin1Char(' '));
    // Every engine's count here is the planner's or the statistics' guess,
    // marked as the completion list marks it.
    return QStringLiteral("~") + text;
}

QString ConnectionRows::tableHelp(const DBTable& table, const DBConnection& connection) {
    // SQLite names go without the schema, even where the tree shows schema rows. Elsewhere the
    // text reads like "public.users · 3 columns".
    const std::string name = connection.kind.isSQLite() ? table.name : table.schema + "." + table.name;
    return connectionRowsText(name) + QStringLiteral(" · ") + QString::number(table.columns.size()) +
           (table.columns.size() == 1 ? QStringLiteral(" column") : QStringLiteral(" columns"));
}

QString ConnectionRows::schemaHelp(const std::string& schema, const DBConnection& connection) {
    const bool mysqlFamily =
        connection.kind.value() == DBKind::Case::Mysql || connection.kind.value() == DBKind::Case::Mariadb;
    return (mysqlFamily ? QStringLiteral("database ") : QStringLiteral("schema ")) + connectionRowsText(schema);
}

// Depends on the connection's name alone, so the menu is the same while a schema loads or after it
// has failed.
std::vector<MenuItemData> ConnectionRows::connectionMenu(const DBConnection& connection) {
    const QString name = connectionRowsText(connection.name);
    return {
        MenuItemData::action(QString::fromLatin1(kNewSQLCard), QStringLiteral("New SQL Card")),
        MenuItemData::action(QString::fromLatin1(kEdit), QStringLiteral("Edit ") + name + QStringLiteral("…")),
        MenuItemData::action(QString::fromLatin1(kReloadSchema), QStringLiteral("Reload Schema")),
        MenuItemData::separator(),
        MenuItemData::action(QString::fromLatin1(kRemove), QStringLiteral("Remove ") + name + QStringLiteral("…")),
    };
}

}  // namespace tolvan::ui
