#include "TolvanDaemon/drivers/SQLiteSchema.h"

#include <algorithm>
#include <charconv>
#include <map>
#include <utility>

#include "TolvanCore/text/Utf16.h"
#include "TolvanDaemon/database/DBSession.h"
#include "TolvanDaemon/drivers/TableOID.h"

namespace tolvan {
namespace {

// The queries below copy this text during static initialization, so it has to stay defined above
// them in this file. It sets no order of its own because it also serves as a sub-select.
const std::string kList =
    "select name, type from sqlite_master where type in ('table', 'view') and name not like 'sqlite_%'";

// Cells past the end of a short row read as NULL; the static empty value gives the returned
// reference something lasting to point to.
const std::optional<std::string>& sqliteCell(const QueryResult::Row& row, std::size_t i) {
    static const std::optional<std::string> kNone;
    return i < row.size() ? row[i] : kNone;
}

// A decimal integer with an optional sign, nothing else.
std::optional<std::int64_t> sqliteDecimal(const std::optional<std::string>& text) {
    if (!text || text->empty()) return std::nullopt;
    std::string_view digits = *text;
    // from_chars knows no "+", so it is removed by hand. The check after it stops "+-5" from being
    // read as -5.
    if (digits.front() == '+') {
        digits.remove_prefix(1);
        if (digits.empty() || digits.front() == '-') return std::nullopt;
    }
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // Text left over, as in "12 3", and a value too large for 64 bits both give none rather than a
    // partial number.
    if (error != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
    return value;
}

std::string joined(const std::vector<std::string>& names) {
    std::string out;
    for (const auto& name : names) {
        if (!out.empty()) out += ", ";
        out += name;
    }
    return out;
}

// One foreign key, gathered from one row per column. from and to grow together, so place i of one
// belongs to place i of the other; an empty entry in to means the key names no target column
// there.
struct ForeignKeyGroup {
    std::string id;
    std::string referencedTable;
    std::vector<std::string> from;
    std::vector<std::optional<std::string>> to;
};

// An index while its rows are still being collected. The table name and the partial flag wait here
// because the definition is completed after the columns are all known.
struct IndexRow {
    std::string table;
    DBIndex index;
    bool partial = false;
};

}  // namespace

const std::string SQLiteSchema::kTablesQuery = kList + " order by name";
const std::string SQLiteSchema::kColumnsQuery =
    "select m.name, p.name, p.type, p.\"notnull\", p.dflt_value, p.pk, p.cid\nfrom (" + kList +
    ") m join pragma_table_info(m.name) p\norder by m.name, p.cid";
// Ordering by seq within an id puts the columns of a composite key in place; assemble appends them
// without seeing seq.
const std::string SQLiteSchema::kForeignKeysQuery =
    "select m.name, f.id, f.\"table\", f.\"from\", f.\"to\"\nfrom (" + kList +
    ") m join pragma_foreign_key_list(m.name) f\norder by m.name, f.id, f.seq";
// Gives one row per index column. Sorting by table, index and seqno keeps an index's rows
// together, which the merge in assemble needs.
const std::string SQLiteSchema::kIndexesQuery =
    "select m.name, l.name, l.\"unique\", l.origin, l.partial, i.name, s.sql\nfrom (" + kList +
    ") m join pragma_index_list(m.name) l join pragma_index_info(l.name) i\n"
    "left join sqlite_master s on s.type = 'index' and s.name = l.name\norder by m.name, l.name, i.seqno";
// sqlite_stat1 exists once ANALYZE has run; selecting from it before then is an error, so read
// checks for it first.
const std::string SQLiteSchema::kStatisticsPresentQuery = "select 1 from sqlite_master where name = 'sqlite_stat1'";
const std::string SQLiteSchema::kStatisticsQuery = "select tbl, stat from sqlite_stat1";

DBSchema SQLiteSchema::read(DBSession& session) const {
    const auto rows = [&session](const std::string& sql) { return session.fetch(sql, {}, kQueryTimeout).first.rows; };
    Catalog catalog;
    catalog.tables = rows(kTablesQuery);
    catalog.columns = rows(kColumnsQuery);
    catalog.foreignKeys = rows(kForeignKeysQuery);
    catalog.indexes = rows(kIndexesQuery);
    if (!rows(kStatisticsPresentQuery).empty()) catalog.statistics = rows(kStatisticsQuery);
    return assemble(catalog);
}

DBSchema SQLiteSchema::assemble(const Catalog& catalog) {
    // 1. Row estimates: the largest first number of a table's statistics rows.
    std::map<std::string, std::int64_t> estimates;
    // A table may have several statistics rows, one per index, each starting with a row count:
    // "1000 10 1" gives 1000. A partial index can cover fewer rows, so of "1000 10" and "40 1" the
    // larger count is kept.
    for (const auto& row : catalog.statistics) {
        const auto& table = sqliteCell(row, 0);
        const auto& stat = sqliteCell(row, 1);
        if (!table || !stat) continue;
        const std::size_t start = stat->find_first_not_of(' ');
        if (start == std::string::npos) continue;
        const std::size_t end = stat->find(' ', start);
        const auto first = sqliteDecimal(stat->substr(start, end == std::string::npos ? end : end - start));
        if (!first) continue;
        // Clamping the first value to 0 is enough: later ones go through max with it, so no
        // estimate falls below 0.
        auto [it, inserted] = estimates.emplace(*table, std::max<std::int64_t>(*first, 0));
        if (!inserted) it->second = std::max(it->second, *first);
    }

    // 2. Tables and views, in name order.
    std::map<std::string, DBTable> tables;
    // Keeps the query's order apart from the map and holds a name once, because emplace refuses a
    // repeat. The last step moves tables out of the map by these names, so a duplicate would yield
    // an emptied table.
    std::vector<std::string> order;
    for (const auto& row : catalog.tables) {
        const auto& name = sqliteCell(row, 0);
        if (!name) continue;
        DBTable table;
        table.schema = "main";
        table.name = *name;
        table.kind = sqliteCell(row, 1) == "view" ? DBTable::Kind::View : DBTable::Kind::Table;
        if (const auto it = estimates.find(*name); it != estimates.end()) table.estimatedRows = it->second;
        // SQLite has no oid for a table, so one is derived from the schema and the name.
        table.oid = tableOID("main", *name);
        if (tables.emplace(*name, std::move(table)).second) order.push_back(*name);
    }

    // 3. Columns, and 4. primary keys in key order.
    std::map<std::string, std::vector<std::pair<std::int64_t, std::string>>> keyColumns;
    for (const auto& row : catalog.columns) {
        const auto& table = sqliteCell(row, 0);
        const auto& name = sqliteCell(row, 1);
        const auto cid = sqliteDecimal(sqliteCell(row, 6));
        if (!table || !name || !cid) continue;
        const auto it = tables.find(*table);
        if (it == tables.end()) continue;
        DBColumn column;
        column.name = *name;
        column.type = lowercased(sqliteCell(row, 2).value_or(""));
        // Anything but "1", a missing cell included, counts as nullable.
        column.nullable = sqliteCell(row, 3) != "1";
        column.defaultValue = sqliteCell(row, 4);
        // cid counts from 0, the column number from 1.
        column.number = *cid + 1;
        it->second.columns.push_back(std::move(column));
        // For a table (a, b) with primary key (b, a) the pairs arrive as (2, a) and (1, b); the
        // sort below turns them into b, a.
        if (const auto pk = sqliteDecimal(sqliteCell(row, 5)); pk && *pk >= 1)
            keyColumns[*table].emplace_back(*pk, *name);
    }
    for (auto& [table, pairs] : keyColumns) {
        std::stable_sort(pairs.begin(), pairs.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        // at finds the table here, since keyColumns gets entries just for tables already in the
        // map.
        auto& key = tables.at(table).primaryKey;
        for (const auto& pair : pairs) key.push_back(pair.second);
    }

    // 5. Foreign keys: one group per table and id, in the order ids appear.
    std::map<std::string, std::vector<ForeignKeyGroup>> groups;
    for (const auto& row : catalog.foreignKeys) {
        const auto& table = sqliteCell(row, 0);
        const auto& id = sqliteCell(row, 1);
        const auto& referenced = sqliteCell(row, 2);
        const auto& from = sqliteCell(row, 3);
        if (!table || !id || !referenced || !from) continue;
        auto& list = groups[*table];
        // Ids are unique within a table but repeat across tables, so the search stays in this
        // table's list.
        const auto group =
            std::find_if(list.begin(), list.end(), [&](const ForeignKeyGroup& g) { return g.id == *id; });
        if (group != list.end()) {
            group->from.push_back(*from);
            group->to.push_back(sqliteCell(row, 4));
        } else {
            list.push_back({*id, *referenced, {*from}, {sqliteCell(row, 4)}});
        }
    }
    for (const auto& [table, list] : groups) {
        const auto it = tables.find(table);
        if (it == tables.end()) continue;
        for (const ForeignKeyGroup& group : list) {
            DBForeignKey key;
            // The query supplies no constraint name, so one is made from table and id: id 0 of
            // orders becomes orders_fk0.
            key.name = table + "_fk" + group.id;
            key.columns = group.from;
            key.referencedSchema = "main";
            key.referencedTable = group.referencedTable;
            // Without target columns a key points at the referenced table's
            // primary key, place by place.
            const auto target = tables.find(group.referencedTable);
            // For a two-column key without targets, pointing at a table with primary key (b, a),
            // places 0 and 1 resolve to b and a. If that table is unlisted or its key too short,
            // an empty name fills the place, so referencedColumns stays as long as columns.
            for (std::size_t i = 0; i < group.to.size(); ++i) {
                if (group.to[i]) key.referencedColumns.push_back(*group.to[i]);
                else if (target != tables.end() && i < target->second.primaryKey.size())
                    key.referencedColumns.push_back(target->second.primaryKey[i]);
                else key.referencedColumns.emplace_back();
            }
            it->second.foreignKeys.push_back(std::move(key));
        }
    }

    // 6. Indexes: consecutive rows of one index add its columns.
    std::vector<IndexRow> indexes;
    for (const auto& row : catalog.indexes) {
        const auto& table = sqliteCell(row, 0);
        const auto& name = sqliteCell(row, 1);
        if (!table || !name) continue;
        const auto& column = sqliteCell(row, 5);
        // Comparing with the last entry suffices because the query sorts an index's rows together;
        // in another order one index would split into several.
        if (!indexes.empty() && indexes.back().table == *table && indexes.back().index.name == *name) {
            // An expression has no column name: it adds nothing to the list, but the index itself
            // is kept.
            if (column) indexes.back().index.columns.push_back(*column);
            continue;
        }
        IndexRow next;
        next.table = *table;
        next.index.name = *name;
        if (column) next.index.columns.push_back(*column);
        next.index.unique = sqliteCell(row, 2) == "1";
        next.index.primary = sqliteCell(row, 3) == "pk";
        next.partial = sqliteCell(row, 4) == "1";
        next.index.definition = sqliteCell(row, 6).value_or("");
        indexes.push_back(std::move(next));
    }
    // Runs after the rows are merged because the text made here lists the full set of columns: a
    // unique constraint on a and b reads UNIQUE (a, b).
    for (IndexRow& row : indexes) {
        DBIndex& index = row.index;
        // SQLite keeps no text for the indexes it makes for constraints.
        if (index.definition.empty())
            index.definition = (index.primary ? "PRIMARY KEY (" : "UNIQUE (") + joined(index.columns) + ")";
        if (row.partial && uppercased(index.definition).find(" WHERE ") == std::string::npos)
            index.definition += " WHERE \xE2\x80\xA6";
        // Indexes of tables not in the map are dropped. The move empties row.index, so this has to
        // be its last use.
        if (const auto it = tables.find(row.table); it != tables.end()) it->second.indexes.push_back(std::move(index));
    }

    // 7. In the order of the table query.
    DBSchema schema;
    schema.kind = DBKind::sqlite();
    for (const auto& name : order) schema.tables.push_back(std::move(tables.at(name)));
    return schema;
}

}  // namespace tolvan
