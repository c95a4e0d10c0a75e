/*
 * Builds readable create-table text from a loaded table record and quotes identifiers for the
 * chosen dialect. Every name the builder writes itself passes through the quoting helper, while
 * types, defaults and index definitions go in as they were loaded. The functions keep no state
 * apart from a constant word set.
 */
#include "TolvanCore/db/schema/DDL.h"

#include <vector>

#include "TolvanCore/db/schema/DBTable.h"

namespace tolvan {
namespace {

// Upper-case letters fail on purpose: PostgreSQL folds unquoted names to lower case, so Orders
// must be quoted to keep its spelling.
bool isBareStart(char c) { return c == '_' || (c >= 'a' && c <= 'z'); }
// Digits and "$" count only after the first character, so "a1" stays bare and "1a" is quoted.
bool isBarePart(char c) { return isBareStart(c) || c == '$' || (c >= '0' && c <= '9'); }

std::string joinQuoted(const std::vector<std::string>& names, SQLDialect dialect) {
    std::string out;
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (i > 0) out += ", ";
        out += DDL::quoteIfNeeded(names[i], dialect);
    }
    return out;
}

}  // namespace

const std::unordered_set<std::string_view>& DDL::reservedWords() {
    // Built once; a function-local static is initialised safely under concurrent first use.
    static const std::unordered_set<std::string_view> words = {
        "all",    "and",        "any",    "as",      "asc",        "both",     "case",  "check",  "collate",
        "column", "constraint", "create", "default", "desc",       "distinct", "do",    "else",   "end",
        "except", "false",      "for",    "foreign", "from",       "grant",    "group", "having", "in",
        "into",   "is",         "join",   "leading", "limit",      "not",      "null",  "offset", "on",
        "only",   "or",         "order",  "primary", "references", "select",   "table", "then",   "to",
        "true",   "union",      "unique", "user",    "using",      "when",     "where", "with",
    };
    return words;
}

std::string DDL::quoteIfNeeded(std::string_view name, SQLDialect dialect) {
    // Byte tests suffice: any non-ASCII byte (a letter with a mark, another
    // script) fails them, and that alone makes the name quoted.
    bool bare = !name.empty() && isBareStart(name.front());
    // Stops at the first byte that fails. An empty name is already not bare and comes out as two
    // quote characters.
    for (std::size_t i = 1; bare && i < name.size(); ++i) bare = isBarePart(name[i]);
    // The exact lookup is enough, because a name that is still bare here has no upper-case
    // letters.
    if (bare && !reservedWords().contains(name)) return std::string(name);
    const char quote = dialect.isMySQLFamily() ? '`' : '"';
    std::string out(1, quote);
    for (char c : name) {
        // Doubling keeps an inner quote from ending the identifier: a"b becomes "a""b" in
        // PostgreSQL. In the MySQL family a double quote is an ordinary character and only
        // backticks are doubled.
        if (c == quote) out += quote;
        out += c;
    }
    out += quote;
    return out;
}

std::string DDL::qualifiedName(std::string_view schema, std::string_view name, SQLDialect dialect) {
    // The comparison is exact, so a schema named "Public" is still written out, in quotes.
    if (schema == "public") return quoteIfNeeded(name, dialect);
    return quoteIfNeeded(schema, dialect) + "." + quoteIfNeeded(name, dialect);
}

std::string DDL::createTable(const DBTable& table, SQLDialect dialect) {
    const std::string qualified = qualifiedName(table.schema, table.name, dialect);
    if (table.kind != DBTable::Kind::Table && table.kind != DBTable::Kind::PartitionedTable)
        return "-- " + qualified + " is a " + std::string(rawText(table.kind)) +
               ", its definition is not in the schema we load\n";

    // Definitions are gathered first and joined later, so a comma falls only between entries,
    // whichever of the optional parts are present.
    std::vector<std::string> lines;
    for (const DBColumn& column : table.columns) {
        std::string line = "    " + quoteIfNeeded(column.name, dialect) + " " + column.type;
        if (column.defaultValue) line += " default " + *column.defaultValue;
        if (!column.nullable) line += " not null";
        lines.push_back(std::move(line));
    }
    if (!table.primaryKey.empty()) {
        std::string line = "    ";
        for (const DBIndex& index : table.indexes) {
            // The first primary index supplies the constraint name. Without one, the key is
            // written unnamed, which is still valid SQL.
            if (!index.primary) continue;
            line += "constraint " + quoteIfNeeded(index.name, dialect) + " ";
            break;
        }
        line += "primary key (" + joinQuoted(table.primaryKey, dialect) + ")";
        lines.push_back(std::move(line));
    }
    for (const DBForeignKey& key : table.foreignKeys) {
        lines.push_back("    constraint " + quoteIfNeeded(key.name, dialect) + " foreign key (" +
                        joinQuoted(key.columns, dialect) + ") references " +
                        qualifiedName(key.referencedSchema, key.referencedTable, dialect) + " (" +
                        joinQuoted(key.referencedColumns, dialect) + ")");
    }

    std::string text = "create table " + qualified + " (\n";
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i > 0) text += ",\n";
        text += lines[i];
    }
    text += "\n);\n";

    std::string indexes;
    for (const DBIndex& index : table.indexes) {
        // The primary index is already covered by the constraint above, and an empty definition
        // would leave a lone semicolon.
        if (index.primary || index.definition.empty()) continue;
        indexes += index.definition + ";\n";
    }
    // The blank separating line is added only when some index text follows it.
    if (!indexes.empty()) text += "\n" + indexes;
    return text;
}

}  // namespace tolvan
