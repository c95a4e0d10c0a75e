/*
 * Reads a server's catalogue and turns it into a DBSchema, and works out which server-wide rights
 * the login holds. read runs the catalogue queries through the session and collects raw rows in a
 * Catalog; assemble then builds the schema from those rows alone, with no session. The two halves
 * are tied by column position and row order: assemble picks cells by index and folds neighbouring
 * rows into one index or foreign key, so a changed select list or order by needs a matching change
 * there. serverAccess yields the rights list that refusal hands to the guard.
 */
#include "TolvanDaemon/drivers/MySQLSchema.h"

#include <charconv>
#include <map>
#include <set>

#include "TolvanDaemon/base/DaemonError.h"
#include "TolvanDaemon/database/DBSession.h"
#include "TolvanDaemon/drivers/MySQLColumn.h"
#include "TolvanDaemon/drivers/MySQLGuard.h"
#include "TolvanDaemon/drivers/TableOID.h"

namespace tolvan {
namespace {

// A cell past the end of the row reads as null, so short or empty rows need no check by the
// caller. The result is a reference into the row, or to the static empty value, and must not
// outlive the row.
const std::optional<std::string>& mysqlCell(const QueryResult::Row& row, std::size_t i) {
    static const std::optional<std::string> kNone;
    return i < row.size() ? row[i] : kNone;
}

// Changes ASCII letters only and ignores the locale: 'a' (97) becomes 'A' (65), and bytes of
// multi-byte characters pass through untouched.
std::string capitals(std::string text) {
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    return text;
}

// The whole text must be a number that fits: "120" gives 120, while "120x", an empty text, null or
// a value above the signed 64-bit range gives none.
std::optional<std::int64_t> decimal(const std::optional<std::string>& text) {
    if (!text || text->empty()) return std::nullopt;
    std::int64_t value = 0;
    const char* end = text->data() + text->size();
    const auto [stop, error] = std::from_chars(text->data(), end, value);
    if (error != std::errc() || stop != end) return std::nullopt;
    return value;
}

std::vector<QueryResult::Row> rowsOf(DBSession& session, const std::string& sql, std::chrono::milliseconds timeout) {
    return session.fetch(sql, {}, timeout).first.rows;
}

}  // namespace

// Grantees are stored with quotes around each half, so app@% from current_user() has to be rebuilt
// as 'app'@'%' before it can match. Inside the SQL literals a doubled quote stands for one quote.
const std::string MySQLSchema::kRightsQuery =
    "select privilege_type, is_grantable from information_schema.user_privileges\n"
    "where grantee = concat('''', substring_index(current_user(), '@', 1), '''@''', "
    "substring_index(current_user(), '@', -1), '''')";

// The filter is pasted in as SQL, not bound as a value, so it must be a fragment built by the
// code, such as the two that read chooses.
std::string MySQLSchema::tablesQuery(const std::string& filter) {
    return "select table_schema, table_name, table_type, table_rows from information_schema.tables\nwhere "
           "table_schema " +
           filter + " order by table_schema, table_name";
}

std::string MySQLSchema::columnsQuery(const std::string& filter) {
    return "select table_schema, table_name, column_name, column_type, is_nullable, column_default, extra from "
           "information_schema.columns\nwhere table_schema " +
           filter + " order by table_schema, table_name, ordinal_position";
}

// The comparison with 'PRIMARY' yields 1 or 0, so descending order puts the primary key first in
// its table. Sorting by name and then seq_in_index keeps an index's rows together and its columns
// in key order, which assemble depends on.
std::string MySQLSchema::indexesQuery(const std::string& filter) {
    return "select table_schema, table_name, index_name, non_unique, column_name, sub_part from "
           "information_schema.statistics\nwhere table_schema " +
           filter + " order by table_schema, table_name, index_name = 'PRIMARY' desc, index_name, seq_in_index";
}

// key_column_usage also lists primary and unique keys; those have no referenced table, and the
// null test leaves them out.
std::string MySQLSchema::foreignKeysQuery(const std::string& filter) {
    return "select table_schema, table_name, constraint_name, column_name, referenced_table_schema, "
           "referenced_table_name, referenced_column_name\nfrom information_schema.key_column_usage\nwhere "
           "referenced_table_name is not null and table_schema " +
           filter + "\norder by table_schema, table_name, constraint_name, ordinal_position";
}

DBSchema MySQLSchema::read(DBSession& session) const {
    Catalog catalog;
    const auto version = rowsOf(session, "select version(), database()", kSchemaTimeout);
    if (!version.empty()) catalog.version = version.front();
    // database() is null when the connection has no default schema; the read then covers all
    // schemas but the four system ones. A missing version row takes the same branch.
    const std::string filter = mysqlCell(catalog.version, 1)
                                   ? "= database()"
                                   : "not in ('mysql', 'information_schema', 'performance_schema', 'sys')";
    // These are separate statements, each with its own time limit, so a table created between them
    // can show up in the later results only. assemble drops such rows.
    catalog.tables = rowsOf(session, tablesQuery(filter), kSchemaTimeout);
    catalog.columns = rowsOf(session, columnsQuery(filter), kSchemaTimeout);
    catalog.indexes = rowsOf(session, indexesQuery(filter), kSchemaTimeout);
    catalog.foreignKeys = rowsOf(session, foreignKeysQuery(filter), kSchemaTimeout);
    return assemble(catalog);
}

DBSchema MySQLSchema::assemble(const Catalog& catalog) {
    const auto& version = mysqlCell(catalog.version, 0);
    // An unknown version counts as MySQL. The family also decides how column defaults are read.
    const bool maria = version && version->find("MariaDB") != std::string::npos;
    const SQLDialect::Family family = maria ? SQLDialect::Family::Mariadb : SQLDialect::Family::Mysql;

    std::map<std::string, DBTable> tables;
    // Remembers the order in which the server listed the tables, since the map sorts by its own
    // key.
    std::vector<std::string> keys;
    for (const auto& row : catalog.tables) {
        const auto& schema = mysqlCell(row, 0);
        const auto& name = mysqlCell(row, 1);
        if (!schema || !name) continue;
        const auto& type = mysqlCell(row, 2);
        DBTable table;
        table.schema = *schema;
        table.name = *name;
        // Matches "SYSTEM VIEW" as well as "VIEW"; a missing type counts as a table.
        table.kind =
            type && capitals(*type).find("VIEW") != std::string::npos ? DBTable::Kind::View : DBTable::Kind::Table;
        if (table.kind == DBTable::Kind::Table) table.estimatedRows = decimal(mysqlCell(row, 3));
        table.oid = tableOID(*schema, *name);
        const std::string key = *schema + "." + *name;
        // On a repeated key the first table stays and the key is not listed again; otherwise the
        // final loop would move the same table out twice.
        if (tables.emplace(key, std::move(table)).second) keys.push_back(key);
    }
    // The pointers returned here are kept in the index and foreign key entries below. They stay
    // valid because map nodes do not move and nothing is added or erased after the first loop.
    const auto tableOf = [&](const QueryResult::Row& row) -> DBTable* {
        const auto& schema = mysqlCell(row, 0);
        const auto& name = mysqlCell(row, 1);
        if (!schema || !name) return nullptr;
        const auto it = tables.find(*schema + "." + *name);
        return it == tables.end() ? nullptr : &it->second;
    };

    for (const auto& row : catalog.columns) {
        DBTable* table = tableOf(row);
        const auto& name = mysqlCell(row, 2);
        if (table == nullptr || !name) continue;
        DBColumn column;
        column.name = *name;
        // The server's own spelling: enum and set members are values, and
        // their case is part of them.
        column.type = mysqlCell(row, 3).value_or("");
        column.nullable = mysqlCell(row, 4) == "YES";
        column.defaultValue = columnDefault(mysqlCell(row, 5), mysqlCell(row, 6).value_or(""), family);
        column.number = mysqlColumnNumber(*name);
        table->columns.push_back(std::move(column));
    }

    struct IndexEntry {
        DBTable* table;
        std::string key;
        DBIndex index;
        bool partial = false;
    };
    // Indexes are gathered in full before being attached, because the definition text needs the
    // complete column list.
    std::vector<IndexEntry> entries;
    for (const auto& row : catalog.indexes) {
        DBTable* table = tableOf(row);
        const auto& name = mysqlCell(row, 2);
        if (table == nullptr || !name) continue;
        const auto& column = mysqlCell(row, 4);
        // sub_part is set when just a prefix of the column is indexed, and the column name is null
        // when the key part is an expression.
        const bool partial = mysqlCell(row, 5).has_value() || !column;
        // Both cells hold values here, since tableOf returned a table.
        const std::string key = *mysqlCell(row, 0) + "." + *mysqlCell(row, 1);
        // Rows for (a, b) of one index arrive as two neighbours: the first creates the entry, the
        // second adds b to it.
        if (!entries.empty() && entries.back().key == key && entries.back().index.name == *name) {
            // An expression part adds no column, so it leaves its trace in the partial flag alone.
            if (column) entries.back().index.columns.push_back(*column);
            entries.back().partial = entries.back().partial || partial;
            continue;
        }
        IndexEntry entry{table, key, {}, partial};
        entry.index.name = *name;
        if (column) entry.index.columns.push_back(*column);
        entry.index.unique = mysqlCell(row, 3) == "0";
        entry.index.primary = *name == "PRIMARY";
        entries.push_back(std::move(entry));
    }
    for (IndexEntry& entry : entries) {
        // Primary is tested first because a primary key is unique too. A plain index ix on a and b
        // becomes KEY `ix` (`a`, `b`).
        std::string definition = entry.index.primary ? "PRIMARY KEY"
                                 : entry.index.unique
                                     ? "UNIQUE KEY " + SQLDialect::mysql.quoteIdentifier(entry.index.name)
                                     : "KEY " + SQLDialect::mysql.quoteIdentifier(entry.index.name);
        definition += " (";
        for (std::size_t i = 0; i < entry.index.columns.size(); ++i) {
            if (i > 0) definition += ", ";
            definition += SQLDialect::mysql.quoteIdentifier(entry.index.columns[i]);
        }
        definition += ")";
        if (entry.partial) definition += " WHERE … (a prefix or an expression)";
        entry.index.definition = std::move(definition);
        // Must come before the next line, which moves the index and its columns away.
        if (entry.index.primary) entry.table->primaryKey = entry.index.columns;
        entry.table->indexes.push_back(std::move(entry.index));
    }

    struct KeyEntry {
        DBTable* table;
        std::string key;
        DBForeignKey foreignKey;
    };
    std::vector<KeyEntry> foreignKeys;
    for (const auto& row : catalog.foreignKeys) {
        DBTable* table = tableOf(row);
        const auto& name = mysqlCell(row, 2);
        const auto& column = mysqlCell(row, 3);
        const auto& referencedSchema = mysqlCell(row, 4);
        const auto& referencedTable = mysqlCell(row, 5);
        if (table == nullptr || !name || !column || !referencedSchema || !referencedTable) continue;
        // An absent name becomes an empty text rather than skipping the row, so columns and
        // referencedColumns keep equal lengths and pair up by position.
        const std::string referencedColumn = mysqlCell(row, 6).value_or("");
        const std::string key = *mysqlCell(row, 0) + "." + *mysqlCell(row, 1);
        if (!foreignKeys.empty() && foreignKeys.back().key == key && foreignKeys.back().foreignKey.name == *name) {
            foreignKeys.back().foreignKey.columns.push_back(*column);
            foreignKeys.back().foreignKey.referencedColumns.push_back(referencedColumn);
            continue;
        }
        KeyEntry entry{table, key, {}};
        entry.foreignKey.name = *name;
        entry.foreignKey.columns = {*column};
        entry.foreignKey.referencedSchema = *referencedSchema;
        entry.foreignKey.referencedTable = *referencedTable;
        entry.foreignKey.referencedColumns = {referencedColumn};
        foreignKeys.push_back(std::move(entry));
    }
    for (KeyEntry& entry : foreignKeys) entry.table->foreignKeys.push_back(std::move(entry.foreignKey));

    DBSchema schema;
    // Has to stay last: it empties the map's tables, which the entries' pointers refer to.
    for (const std::string& key : keys) schema.tables.push_back(std::move(tables.at(key)));
    schema.kind = maria ? DBKind::mariadb() : DBKind::mysql();
    return schema;
}

// MariaDB reports a default as SQL text, with strings already quoted and the word NULL for a null
// default, so it passes through. MySQL reports the bare value, so abc must become 'abc' unless it
// is an expression.
std::optional<std::string> MySQLSchema::columnDefault(const std::optional<std::string>& value, const std::string& extra,
                                                      SQLDialect::Family family) {
    if (!value) return std::nullopt;
    if (family == SQLDialect::Family::Mariadb) {
        if (*value == "NULL") return std::nullopt;
        return value;
    }
    // The prefix test at position 0 also covers a form with precision, such as
    // CURRENT_TIMESTAMP(6).
    if (capitals(extra).find("DEFAULT_GENERATED") != std::string::npos ||
        capitals(*value).rfind("CURRENT_TIMESTAMP", 0) == 0)
        return value;
    return SQLDialect::mysql.stringLiteral(*value);
}

// The answer follows the fixed list below, not the row order, and rights outside that list are
// dropped. Rows SELECT/NO and file/YES give FILE, then GRANT OPTION, which is added once if any
// row is grantable.
std::vector<std::string> MySQLSchema::rightsOf(const std::vector<QueryResult::Row>& rows) {
    std::set<std::string> held;
    bool grantable = false;
    for (const auto& row : rows) {
        if (const auto& right = mysqlCell(row, 0)) held.insert(capitals(*right));
        if (mysqlCell(row, 1) == "YES") grantable = true;
    }
    std::vector<std::string> rights;
    for (const char* right : {"SUPER", "FILE", "PROCESS", "SHUTDOWN", "RELOAD", "CREATE USER", "SYSTEM_VARIABLES_ADMIN",
                              "CONNECTION_ADMIN"})
        if (held.count(right)) rights.emplace_back(right);
    if (grantable) rights.emplace_back("GRANT OPTION");
    return rights;
}

std::vector<std::string> MySQLSchema::serverAccess(DBSession& session) const {
    try {
        return rightsOf(rowsOf(session, kRightsQuery, kRightsTimeout));
    } catch (const DBError& error) {
        // No SQLSTATE means that the connection itself failed, so the error goes on to the caller.
        // A refusal by the server instead yields a non-empty list, because an empty one would
        // switch the guard's check off.
        if (!error.sqlstate) throw;
        return {kUnreadableRights};
    }
}

std::string MySQLSchema::createTextQuery(const DBTable& table) {
    // Names cannot be bound as parameters: each is written between backticks
    // with its own backticks doubled, so no name can end the identifier.
    return "SHOW CREATE TABLE " + SQLDialect::mysql.qualifiedName(table.schema, table.name);
}

std::optional<std::string> MySQLSchema::createText(DBSession& session, const DBTable& table) const {
    // A view answers with its CREATE VIEW in the same second column.
    const std::vector<QueryResult::Row> rows = rowsOf(session, createTextQuery(table), kSchemaTimeout);
    if (rows.empty()) return std::nullopt;
    return mysqlCell(rows.front(), 1);
}

std::optional<std::string> MySQLSchema::refusal(const std::string& sql, const std::vector<std::string>& rights) const {
    return MySQLGuard::check(sql, rights);
}

}  // namespace tolvan
