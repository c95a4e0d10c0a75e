/*
 * Decides whether a grid can be edited and, if so, builds the target that its changes are written
 * to. A query result enters through the overload that takes a schema, which traces each column to
 * its table column, renames it and passes on to the overload for a known table. That one checks
 * the table kind, the column names and the key. Each check that fails ends the decision with a
 * sentence for the user.
 */
#include "TolvanCore/write/EditTarget.h"

#include <algorithm>
#include <cctype>
#include <set>

#include "TolvanCore/db/schema/DBSchema.h"
#include "TolvanCore/db/schema/DBTable.h"

namespace tolvan {
namespace {

using Answer = std::expected<EditTarget, EditTarget::NotEditable>;

Answer refuse(std::string reason) { return std::unexpected(EditTarget::NotEditable{std::move(reason)}); }

std::string upper(std::string_view text) {
    std::string out(text);
    // The cast to unsigned char is required: toupper is undefined for negative values, which a
    // plain char can hold for non-ASCII bytes.
    for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

}  // namespace

// Picks columns whose values identify a single row. Nullable columns are ruled out because a
// unique index commonly admits several rows with NULL in them.
std::optional<std::vector<std::string>> EditTarget::keyColumns(const DBTable& table) {
    if (!table.primaryKey.empty()) return table.primaryKey;
    std::set<std::string> notNull;
    for (const DBColumn& c : table.columns)
        if (!c.nullable) notNull.insert(c.name);
    for (const DBIndex& index : table.indexes) {
        // An index without columns must be skipped explicitly, since the all_of test below is true
        // for an empty list.
        if (!index.unique || index.columns.empty()) continue;
        if (!std::all_of(index.columns.begin(), index.columns.end(),
                         [&](const std::string& c) { return notNull.contains(c); }))
            continue;
        // A partial index allows duplicates outside its condition.
        if (upper(index.definition).find(" WHERE ") != std::string::npos) continue;
        return index.columns;
    }
    return std::nullopt;
}

Answer EditTarget::make(const DBSchema* schema, std::optional<SQLDialect::Family> family,
                        const std::vector<QueryResult::Column>& columns) {
    if (columns.empty()) return refuse("There are no columns.");
    // The first column sets the table the others must match. If it has no source table the loop
    // refuses at once, so the later dereference always has a value.
    const std::optional<std::uint32_t> source = columns.front().sourceTable;
    for (const QueryResult::Column& c : columns) {
        if (!c.sourceTable || c.sourceTable != source || !c.sourceColumn)
            return refuse(
                "Not editable. The result is not the columns of one table (a join, an expression, a function).");
    }
    // A missing schema and a table the schema does not know end in the same refusal.
    const DBTable* table = schema ? schema->table(*source) : nullptr;
    if (!table) return refuse("Not editable. The table is not in the schema, refresh it.");

    // Columns go by their table names, so an alias in the query does not matter.
    std::vector<QueryResult::Column> named;
    named.reserve(columns.size());
    std::set<std::string> seen;
    for (const QueryResult::Column& c : columns) {
        // Matches by column number, not name; a table column without a number cannot match.
        const auto it = std::find_if(table->columns.begin(), table->columns.end(),
                                     [&](const DBColumn& t) { return t.number && *t.number == *c.sourceColumn; });
        if (it == table->columns.end()) return refuse("Not editable. A column is not in the schema, refresh it.");
        // Only the name changes; the type stays as the result reported it. A column id selected as
        // n becomes id again.
        QueryResult::Column renamed = c;
        renamed.name = it->name;
        named.push_back(std::move(renamed));
    }
    // Repeats show only after renaming: id and id as copy both become id, and one table column
    // would then have two cells per row.
    for (const QueryResult::Column& c : named) {
        if (!seen.insert(c.name).second)
            return refuse("Not editable. A column of " + table->name + " is in the result twice.");
    }
    // Without a known family the target uses the Postgres dialect.
    return make(*table, named, family.value_or(SQLDialect::Family::Postgres));
}

Answer EditTarget::make(const DBTable& table, const std::vector<QueryResult::Column>& columns,
                        SQLDialect::Family family) {
    switch (table.kind) {
        case DBTable::Kind::Table:
        case DBTable::Kind::PartitionedTable: break;
        case DBTable::Kind::View: return refuse("A view is not editable here.");
        case DBTable::Kind::MaterializedView: return refuse("A materialized view is not editable here.");
        case DBTable::Kind::ForeignTable: return refuse("A foreign table is not editable here.");
    }

    std::vector<std::string> names;
    std::vector<std::string> types;
    std::set<std::string> seen;
    for (const QueryResult::Column& c : columns) {
        const bool own = std::any_of(table.columns.begin(), table.columns.end(),
                                     [&](const DBColumn& t) { return t.name == c.name; });
        // Refuses foreign names and repeats alike, so each name has one position and the key
        // lookup below is unambiguous.
        if (!own || !seen.insert(c.name).second) return refuse("The columns are not the table's own.");
        names.push_back(c.name);
        types.push_back(c.type);
    }

    const std::optional<std::vector<std::string>> keyNames = keyColumns(table);
    if (!keyNames)
        return refuse(table.name + " has no primary key or unique not-null key, so rows cannot be told apart.");
    // Positions follow the key's order, not the grid's: key (b, a) in a grid of a, b, c gives 1,
    // 0. Every key column must be present, because part of a key could match several rows.
    std::vector<std::size_t> key;
    for (const std::string& name : *keyNames) {
        const auto it = std::find(names.begin(), names.end(), name);
        if (it == names.end()) {
            std::string list;
            for (const std::string& k : *keyNames) list += (list.empty() ? "" : ", ") + k;
            return refuse("The key (" + list + ") is not in the result.");
        }
        key.push_back(static_cast<std::size_t>(it - names.begin()));
    }
    return EditTarget{table.schema, table.name, std::move(names), std::move(types), std::move(key), SQLDialect{family}};
}

}  // namespace tolvan

// Covers the same members that equality compares, so equal targets hash alike. Types are offset by
// 1 to set them apart from column names with the same text.
std::size_t std::hash<tolvan::EditTarget>::operator()(const tolvan::EditTarget& t) const noexcept {
    std::size_t seed = std::hash<std::string>{}(t.schema);
    const auto mix = [&seed](std::size_t v) { seed ^= v + 0x9e3779b97f4a7c15ull + (seed << 6) + (seed >> 2); };
    mix(std::hash<std::string>{}(t.table));
    for (const std::string& c : t.columns) mix(std::hash<std::string>{}(c));
    for (const std::string& c : t.types) mix(std::hash<std::string>{}(c) + 1);
    for (std::size_t k : t.key) mix(k);
    mix(std::hash<tolvan::SQLDialect>{}(t.dialect));
    return seed;
}
