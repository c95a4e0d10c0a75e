/*
 * Four catalog queries become one DBSchema in two stages: read fetches their rows, and assemble,
 * which needs no server, joins them in memory by schema and table name. The cell positions in each
 * select list are a contract with assemble, which reads cells by index, so a query and its loop
 * must change together. The order by clauses matter too, since assemble keeps rows in the order
 * they come. Server rights take a separate path: serverAccess turns the role row into right names
 * through roleRights, and refusal hands such names to postgresGuard.
 */
#include "TolvanDaemon/drivers/PostgresSchema.h"

#include <charconv>
#include <map>
#include <type_traits>
#include <utility>

#include <nlohmann/json.hpp>

#include "TolvanDaemon/base/DaemonError.h"
#include "TolvanDaemon/database/DBSession.h"
#include "TolvanDaemon/drivers/PostgresGuard.h"

namespace tolvan {
namespace {

using Row = QueryResult::Row;

// Returns a reference, so the fallback has to be a static object rather than a temporary. A row
// shorter than expected reads like one whose last cells are NULL, which leaves callers a single
// case to test.
const std::optional<std::string>& pgCell(const Row& row, std::size_t i) {
    static const std::optional<std::string> none;
    return i < row.size() ? row[i] : none;
}

// The whole text has to be one number that fits T: "12x" stops early at the x and gives none, and
// "4294967296" is out of range for a 32-bit unsigned T. from_chars takes no leading "+", so one is
// dropped for unsigned types; a lone "+" leaves an empty view, which gives none as well.
template <class T>
std::optional<T> number(const std::optional<std::string>& text) {
    if (!text || text->empty()) return std::nullopt;
    std::string_view view = *text;
    if constexpr (std::is_unsigned_v<T>) {
        if (view.front() == '+') view.remove_prefix(1);
    }
    T value{};
    const auto [at, rc] = std::from_chars(view.data(), view.data() + view.size(), value);
    if (view.empty() || rc != std::errc() || at != view.data() + view.size()) return std::nullopt;
    return value;
}

// A json_agg list of names; anything but an array of strings is empty.
std::vector<std::string> names(const std::optional<std::string>& text) {
    // json_agg over no rows is NULL, which means no names here. With exceptions turned off,
    // malformed JSON parses to a discarded value that fails the array test below.
    if (!text) return {};
    const nlohmann::json parsed = nlohmann::json::parse(*text, nullptr, false);
    if (!parsed.is_array()) return {};
    std::vector<std::string> out;
    for (const auto& item : parsed) {
        if (!item.is_string()) return {};
        out.push_back(item.get<std::string>());
    }
    return out;
}

// An "r", a missing cell and an unknown letter all end as Table, since an empty optional equals
// none of the letters.
DBTable::Kind kindOf(const std::optional<std::string>& text) {
    if (text == "v") return DBTable::Kind::View;
    if (text == "m") return DBTable::Kind::MaterializedView;
    if (text == "f") return DBTable::Kind::ForeignTable;
    if (text == "p") return DBTable::Kind::PartitionedTable;
    return DBTable::Kind::Table;
}

}  // namespace

// Spliced in after "and" or "where" without parentheses, so it has to stay a plain chain of "and"
// conditions: a top-level "or" would let rows past the relkind and contype tests before it.
const std::string PostgresSchema::kUserSchemas =
    "n.nspname not in ('pg_catalog', 'information_schema') and n.nspname not like 'pg_toast%' and n.nspname not "
    "like 'pg_temp%'";

// Looking the role up in pg_roles first means a server without one of these roles gives no row,
// hence NULL and then false, where passing the name straight to pg_has_role would raise an error.
// session_user stays the login even after SET ROLE.
const std::string PostgresSchema::kRightsQuery =
    "select r.rolsuper::text,\n"
    "  coalesce((select pg_has_role(session_user, g.oid, 'member') from pg_roles g where g.rolname = "
    "'pg_execute_server_program'), false)::text,\n"
    "  coalesce((select pg_has_role(session_user, g.oid, 'member') from pg_roles g where g.rolname = "
    "'pg_write_server_files'), false)::text,\n"
    "  coalesce((select pg_has_role(session_user, g.oid, 'member') from pg_roles g where g.rolname = "
    "'pg_read_server_files'), false)::text\n"
    "from pg_roles r where r.rolname = session_user";

std::string PostgresSchema::tablesQuery() const {
    return "select n.nspname, c.relname, c.relkind::text, c.reltuples::bigint, c.oid::bigint\n"
           "from pg_class c join pg_namespace n on n.oid = c.relnamespace\n"
           "where c.relkind in ('r', 'v', 'm', 'f', 'p') and " +
           userSchemas_ + "\norder by 1, 2";
}

// Numbers above 0 leave out system columns such as ctid, and dropped columns stay in pg_attribute,
// so they are filtered here. The left join keeps columns that have no default.
std::string PostgresSchema::columnsQuery() const {
    return "select n.nspname, c.relname, a.attname, format_type(a.atttypid, a.atttypmod), (not a.attnotnull)::text,\n"
           "       pg_get_expr(d.adbin, d.adrelid), a.attnum::int\n"
           "from pg_attribute a\n"
           "join pg_class c on c.oid = a.attrelid\n"
           "join pg_namespace n on n.oid = c.relnamespace\n"
           "left join pg_attrdef d on d.adrelid = a.attrelid and d.adnum = a.attnum\n"
           "where a.attnum > 0 and not a.attisdropped and c.relkind in ('r', 'v', 'm', 'f', 'p') and " +
           userSchemas_ + "\norder by n.nspname, c.relname, a.attnum";
}

// conkey and confkey hold column numbers in key order, and the ordinality keeps that order through
// the join: {3,1} lists the name of column 3 first. A primary key has no referenced table, so the
// left joins keep its row with NULL in the last three cells.
std::string PostgresSchema::keysQuery() const {
    return "select n.nspname, c.relname, con.conname, con.contype::text,\n"
           "       (select json_agg(a.attname order by k.ord) from unnest(con.conkey) with ordinality k(num, ord)\n"
           "        join pg_attribute a on a.attrelid = con.conrelid and a.attnum = k.num)::text,\n"
           "       rn.nspname, rc.relname,\n"
           "       (select json_agg(a.attname order by k.ord) from unnest(con.confkey) with ordinality k(num, ord)\n"
           "        join pg_attribute a on a.attrelid = con.confrelid and a.attnum = k.num)::text\n"
           "from pg_constraint con\n"
           "join pg_class c on c.oid = con.conrelid\n"
           "join pg_namespace n on n.oid = c.relnamespace\n"
           "left join pg_class rc on rc.oid = con.confrelid\n"
           "left join pg_namespace rn on rn.oid = rc.relnamespace\n"
           "where con.contype in ('p', 'f') and " +
           userSchemas_ + "\norder by n.nspname, c.relname, con.conname";
}

// An expression has number 0 in indkey and matches no attribute, so an index on (lower(a), b)
// lists just b; the text from pg_get_indexdef still shows the expression.
std::string PostgresSchema::indexesQuery() const {
    return "select n.nspname, c.relname, i.relname, ix.indisunique::text, ix.indisprimary::text,\n"
           "       (select json_agg(a.attname order by k.ord) from unnest(ix.indkey::int2[]) with ordinality k(num, "
           "ord)\n"
           "        join pg_attribute a on a.attrelid = ix.indrelid and a.attnum = k.num)::text,\n"
           "       pg_get_indexdef(ix.indexrelid)\n"
           "from pg_index ix\n"
           "join pg_class c on c.oid = ix.indrelid\n"
           "join pg_class i on i.oid = ix.indexrelid\n"
           "join pg_namespace n on n.oid = c.relnamespace\n"
           "where " +
           userSchemas_ + "\norder by n.nspname, c.relname, i.relname";
}

DBSchema PostgresSchema::read(DBSession& session) const {
    Catalog catalog;
    catalog.tables = session.fetch(tablesQuery(), {}, kSchemaTimeout).first.rows;
    catalog.columns = session.fetch(columnsQuery(), {}, kSchemaTimeout).first.rows;
    catalog.keys = session.fetch(keysQuery(), {}, kSchemaTimeout).first.rows;
    catalog.indexes = session.fetch(indexesQuery(), {}, kSchemaTimeout).first.rows;
    return assemble(catalog);
}

DBSchema PostgresSchema::assemble(const Catalog& catalog) {
    std::vector<DBTable> tables;
    // Holds positions, not pointers, because tables still grows in this loop and may move its
    // elements.
    std::map<std::pair<std::string, std::string>, std::size_t> kept;
    for (const Row& row : catalog.tables) {
        const auto& schema = pgCell(row, 0);
        const auto& name = pgCell(row, 1);
        if (!schema || !name) continue;
        DBTable table;
        table.schema = *schema;
        table.name = *name;
        table.kind = kindOf(pgCell(row, 2));
        // A reltuples of -1 marks a table not yet vacuumed or analyzed, so negative values leave
        // the estimate unset, while 0 is kept.
        if (auto estimate = number<std::int64_t>(pgCell(row, 3)); estimate && *estimate >= 0)
            table.estimatedRows = estimate;
        table.oid = number<std::uint32_t>(pgCell(row, 4));
        kept[{*schema, *name}] = tables.size();
        tables.push_back(std::move(table));
    }
    // The pointer stays valid because nothing is added to tables after the loop above. A relation
    // created between the statements can have column rows but no table row; it gets null here and
    // its rows are skipped.
    const auto tableOf = [&](const Row& row) -> DBTable* {
        const auto& schema = pgCell(row, 0);
        const auto& name = pgCell(row, 1);
        if (!schema || !name) return nullptr;
        auto it = kept.find({*schema, *name});
        return it == kept.end() ? nullptr : &tables[it->second];
    };
    for (const Row& row : catalog.columns) {
        DBTable* table = tableOf(row);
        if (!table || !pgCell(row, 2)) continue;
        DBColumn column;
        column.name = *pgCell(row, 2);
        column.type = pgCell(row, 3).value_or("");
        // The ::text cast in the query is what spells the value "true"; a missing cell counts as
        // not nullable.
        column.nullable = pgCell(row, 4) == "true";
        column.defaultValue = pgCell(row, 5);
        // Catalog numbers keep their gaps: with the second of three columns dropped, the others
        // are 1 and 3.
        column.number = number<std::int64_t>(pgCell(row, 6));
        table->columns.push_back(std::move(column));
    }
    for (const Row& row : catalog.keys) {
        DBTable* table = tableOf(row);
        if (!table || !pgCell(row, 2)) continue;
        if (pgCell(row, 3) == "p") {
            table->primaryKey = names(pgCell(row, 4));
            continue;
        }
        // The referenced schema and table come from left joins and may be NULL; such a key is left
        // out. The two name lists pair up by position.
        if (!pgCell(row, 5) || !pgCell(row, 6)) continue;
        table->foreignKeys.push_back(DBForeignKey{*pgCell(row, 2), names(pgCell(row, 4)), *pgCell(row, 5),
                                                  *pgCell(row, 6), names(pgCell(row, 7))});
    }
    for (const Row& row : catalog.indexes) {
        DBTable* table = tableOf(row);
        if (!table || !pgCell(row, 2)) continue;
        table->indexes.push_back(DBIndex{*pgCell(row, 2), names(pgCell(row, 5)), pgCell(row, 3) == "true",
                                         pgCell(row, 4) == "true", pgCell(row, 6).value_or("")});
    }
    DBSchema out;
    out.tables = std::move(tables);
    out.kind = DBKind::postgres();
    return out;
}

std::vector<std::string> PostgresSchema::serverAccess(DBSession& session) const {
    try {
        const auto [result, stats] = session.fetch(kRightsQuery, {}, kRightsTimeout);
        // An answer without rows is passed on as none, which roleRights turns into the unreadable
        // right.
        std::optional<Row> first;
        if (!result.rows.empty()) first = result.rows.front();
        return roleRights(first);
    } catch (const DBError& error) {
        // A sqlstate shows that the server answered and refused the query. The marker is returned
        // rather than an empty list because empty rights refuse nothing in postgresGuard, so a
        // login with unknown rights would go unchecked.
        if (!error.sqlstate) throw;
        return {std::string(kRoleRightsUnreadable)};
    }
}

std::optional<std::string> PostgresSchema::refusal(const std::string& sql,
                                                   const std::vector<std::string>& rights) const {
    return postgresGuard(sql, rights);
}

}  // namespace tolvan
