/*
 * Collects what could stand at the caret, with one branch of candidatesFor for each kind of thing
 * the context expects. The typed word isn't matched here; a few helpers only ask whether there is
 * one. Each candidate pairs the entry to show with the key it is matched by and a fit from 0 to 5,
 * where higher sorts first among equal matches. Remaining ties fall back to the order of
 * insertion, so the order of the add calls and of the words in a list matters. The filter flag
 * narrows the choice to what suits a bare condition.
 */
#include "TolvanCore/db/completion/SQLCompletionCandidates.h"

#include <algorithm>
#include <initializer_list>

#include "TolvanCore/text/Utf16.h"

namespace tolvan::completion {

namespace {

using Entry = SQLCompletion::Entry;
using EntryKind = SQLCompletion::Entry::Kind;
using ExpectKind = SQLContext::Expect::Kind;
using Clause = SQLContext::Clause;
using Family = SQLDialect::Family;

bool isMySQLFamily(Family f) { return f == Family::Mysql || f == Family::Mariadb; }

// The word serves as text and key at once, so lists must be written in lower case to match what is
// typed.
void addKeywords(std::vector<Candidate>& out, std::initializer_list<const char*> words, int fit) {
    for (const char* w : words) out.push_back({Entry::make(w, EntryKind::Keyword), w, fit});
}
void addKeywords(std::vector<Candidate>& out, const std::vector<std::string>& words, int fit) {
    for (const auto& w : words) out.push_back({Entry::make(w, EntryKind::Keyword), w, fit});
}

// "~1,234 rows"; digits grouped by threes with commas.
std::string rowEstimate(const std::optional<std::int64_t>& rows) {
    if (!rows) return {};
    const std::string digits = std::to_string(*rows < 0 ? -*rows : *rows);
    std::string grouped;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // A comma goes where the digits left are a multiple of three: in 1234 that is before the
        // 2, giving 1,234.
        if (i > 0 && (digits.size() - i) % 3 == 0) grouped.push_back(',');
        grouped.push_back(digits[i]);
    }
    return "~" + std::string(*rows < 0 ? "-" : "") + grouped + " rows";
}

void addTable(std::vector<Candidate>& out, const DBTable& table, int fit) {
    out.push_back({Entry::make(table.name, EntryKind::Table, rowEstimate(table.estimatedRows), table.schema),
                   lowercased(std::string_view(table.name)), fit});
}

// The referenced table of the first foreign key that is exactly this column
// and names a referenced column.
const DBForeignKey* singleColumnKey(const DBTable& table, const std::string& column) {
    // Composite keys are passed over, as one of their columns alone doesn't identify the
    // referenced row. The pointer leads into table and is valid only as long as that is.
    for (const auto& key : table.foreignKeys)
        if (key.columns.size() == 1 && key.columns[0] == column && !key.referencedColumns.empty()) return &key;
    return nullptr;
}

// Offers the columns of one source. With a schema table behind it they show their type and foreign
// key target, as in "int8 → users"; without one, only the names the source itself lists. Names in
// raised get fit 4, above the usual 3 and below the 5 of a whole join condition.
void addColumns(std::vector<Candidate>& out, const SQLContext::Source& source, int fit,
                const std::vector<std::string>& raised = {}) {
    if (source.table) {
        for (const DBColumn& column : source.table->columns) {
            std::string detail = shortTypeName(column.type);
            if (const DBForeignKey* key = singleColumnKey(*source.table, column.name))
                detail += " → " + key->referencedTable;
            const bool raise = std::find(raised.begin(), raised.end(), column.name) != raised.end();
            out.push_back({Entry::make(column.name, EntryKind::Column, std::move(detail), source.table->name),
                           lowercased(std::string_view(column.name)), raise ? 4 : fit});
        }
        return;
    }
    // Names the source as the statement does, by its alias if it has one.
    const std::string owner = source.alias.value_or(source.name);
    for (const std::string& column : source.columns) {
        const bool raise = std::find(raised.begin(), raised.end(), column) != raised.end();
        out.push_back({Entry::make(column, EntryKind::Column, {}, owner), column, raise ? 4 : fit});
    }
}

void addTableColumns(std::vector<Candidate>& out, const DBTable& table, int fit) {
    // Wraps the table in a source without an alias, so that it takes the same path as one from the
    // statement.
    SQLContext::Source source;
    source.name = table.name;
    source.table = table;
    addColumns(out, source, fit);
}

void addMissingFrom(std::vector<Candidate>& out, const SQLContext& context, const DBSchema& schema) {
    // With nothing typed this would list every table of the schema as a from clause.
    if (context.hasFrom || context.partial.empty()) return;
    // The key is the bare table name, so typing ord offers "from orders". Fit 3 places it above
    // the plain from, which has 2.
    for (const DBTable& table : schema.tables)
        out.push_back({Entry::make("from " + table.name, EntryKind::Keyword, "adds the missing from", table.schema),
                       lowercased(std::string_view(table.name)), 3});
}

// Join conditions from single-column foreign keys between the table just
// joined (the last source with a table) and each earlier one.
std::vector<std::string> joinConditions(const SQLContext& context) {
    // Holds pointers into context.scope. Sources without a schema table are left out, as they have
    // no foreign keys to follow.
    std::vector<const SQLContext::Source*> tables;
    for (const auto& source : context.scope)
        if (source.table) tables.push_back(&source);
    std::vector<std::string> out;
    if (tables.size() < 2) return out;
    const SQLContext::Source& joined = *tables.back();
    // A table with an alias must be referred to by it, so the alias wins over the name.
    const auto ref = [](const SQLContext::Source& s) { return s.alias.value_or(s.name); };
    for (std::size_t i = 0; i + 1 < tables.size(); ++i) {
        const SQLContext::Source& earlier = *tables[i];
        // The key may belong to either table, so both directions are tried, and the earlier table
        // is written on the left each time. With orders o joined to users u and orders.user_id
        // referring to users.id, the loop over the earlier table's keys gives "o.user_id = u.id".
        for (const auto& key : joined.table->foreignKeys)
            if (key.referencedTable == earlier.table->name && key.columns.size() == 1 && !key.referencedColumns.empty())
                out.push_back(ref(earlier) + "." + key.referencedColumns[0] + " = " + ref(joined) + "." +
                              key.columns[0]);
        for (const auto& key : earlier.table->foreignKeys)
            if (key.referencedTable == joined.table->name && key.columns.size() == 1 && !key.referencedColumns.empty())
                out.push_back(ref(earlier) + "." + key.columns[0] + " = " + ref(joined) + "." +
                              key.referencedColumns[0]);
    }
    return out;
}

std::vector<std::string> columnsNamedIn(const std::vector<std::string>& conditions) {
    std::vector<std::string> names;
    for (const std::string& condition : conditions) {
        std::size_t from = 0;
        // Cuts at spaces and keeps what follows the last dot: "o.user_id = u.id" gives user_id, =
        // and id. The equals sign stays in the list, where it is merely one more name to compare
        // with. The last word ends at the string's end, after which from lies beyond it and the
        // loop stops.
        while (from <= condition.size()) {
            const std::size_t space = std::min(condition.find(' ', from), condition.size());
            const std::string_view word = std::string_view(condition).substr(from, space - from);
            const std::size_t dot = word.rfind('.');
            names.emplace_back(dot == std::string_view::npos ? word : word.substr(dot + 1));
            from = space + 1;
        }
    }
    return names;
}

void addFunctions(std::vector<Candidate>& out, const SQLContext& context) {
    // If a bracket already follows the caret, only the name is inserted, as count() before an
    // existing ( would double the brackets.
    const bool bracketFollows = context.next && *context.next == u'(';
    for (const auto& f : SQLCompletion::functions(context.dialect.family)) {
        Entry entry = Entry::make(f.name, EntryKind::Function, f.detail);
        if (f.brackets && !bracketFollows) {
            entry.insert = f.name + "()";
            // Stepping back one unit leaves the caret between the brackets of count(); for now()
            // it stays behind them.
            entry.caretBack = f.arguments ? 1 : 0;
        }
        out.push_back({std::move(entry), f.name, 2});
    }
}

void addOperators(std::vector<Candidate>& out, Family family, bool filter) {
    // All operators share fit 3, so with nothing typed the order of these lists is the order
    // shown, most general first. In filter mode the family plays no part.
    std::vector<const char*> ops;
    if (filter) {
        ops = {"is null", "is not null", "=", "ilike", "like", "in", "<>", ">", "<", ">=", "<="};
    } else {
        ops = {"=", "<>", "is null", "is not null", "in"};
        if (family == Family::Postgres) ops.insert(ops.end(), {"like", "ilike"});
        if (family == Family::Sqlite) ops.insert(ops.end(), {"like", "glob"});
        if (isMySQLFamily(family)) ops.insert(ops.end(), {"like", "regexp"});
        ops.insert(ops.end(), {"between", ">", "<", ">=", "<="});
    }
    for (const char* op : ops) out.push_back({Entry::make(op, EntryKind::Op), op, 3});
}

void afterExpression(std::vector<Candidate>& out, const SQLContext& context, const DBSchema& schema, bool filter) {
    const Family family = context.dialect.family;
    switch (context.clause) {
        case Clause::Select:
            addKeywords(out, {"from", "as"}, 2);
            addMissingFrom(out, context, schema);
            return;
        case Clause::On:
        case Clause::Where:
        case Clause::Having: {
            // Without expect.column, operators are left out and the connecting keywords wait until
            // something is typed.
            if (!context.expect.column && context.partial.empty()) return;
            if (context.expect.column) addOperators(out, family, filter);
            // A bare condition can't be followed by clauses such as group by or limit, so filter
            // mode stops here.
            if (filter) return addKeywords(out, {"and"}, 2);
            addKeywords(out, {"and", "or"}, 2);
            if (context.clause == Clause::On) addKeywords(out, {"where", "join", "left join"}, 2);
            // Not offered in having, which itself comes after group by.
            if (context.clause != Clause::Having) addKeywords(out, {"group by"}, 2);
            addKeywords(out, {"order by", "limit"}, 2);
            return;
        }
        case Clause::GroupBy: return addKeywords(out, {"having", "order by", "limit"}, 1);
        case Clause::OrderBy:
            addKeywords(out, {"asc", "desc"}, 1);
            // MySQL and MariaDB have no nulls first or nulls last.
            if (!isMySQLFamily(family)) addKeywords(out, {"nulls first", "nulls last"}, 1);
            addKeywords(out, {"limit", "offset"}, 1);
            return;
        default: return;
    }
}

void expression(std::vector<Candidate>& out, const SQLContext& context, const DBSchema& schema, bool filter) {
    // Filter mode offers columns alone, without functions, keywords or join conditions.
    if (filter) {
        for (const auto& source : context.scope) addColumns(out, source, source.depth == 0 ? 3 : 2);
        return;
    }
    // Join conditions are sought only in an on clause. They get the highest fit, and complete
    // reads their detail text to decide whether to open the list unasked.
    const std::vector<std::string> conditions =
        context.clause == Clause::On ? joinConditions(context) : std::vector<std::string>{};
    for (const std::string& condition : conditions)
        out.push_back(
            {Entry::make(condition, EntryKind::Keyword, "foreign key"), lowercased(std::string_view(condition)), 5});
    const std::vector<std::string> raised = columnsNamedIn(conditions);
    // Sources at depth 0 get 3, the others 2. That equals the functions' fit, but the columns are
    // added earlier and so win the tie. Columns that occur in a join condition are raised at depth
    // 0 only, so a column of the same name elsewhere isn't.
    for (const auto& source : context.scope)
        addColumns(out, source, source.depth == 0 ? 3 : 2, source.depth == 0 ? raised : std::vector<std::string>{});
    addFunctions(out, context);
    addKeywords(out, {"case", "not", "exists", "null", "true", "false", "distinct"}, 1);
    if (context.dialect.family != Family::Sqlite) addKeywords(out, {"interval"}, 1);
    // A select list written before its from has no tables to draw on, so the columns of the whole
    // schema are offered, with fit 0 to keep them behind functions and keywords that match equally
    // well.
    if (context.scope.empty() && context.clause == Clause::Select)
        for (const DBTable& table : schema.tables) addTableColumns(out, table, 0);
}

}  // namespace

// Replaces a long type name at the start and keeps what follows: character varying(40) becomes
// varchar(40) and integer[] becomes int4[]. The comparison is case-sensitive, and a type not
// listed comes back unchanged.
std::string shortTypeName(const std::string& type) {
    // The first matching row wins, so character varying must stand before character; the other way
    // round character varying(40) would become char varying(40).
    static const std::pair<std::string_view, std::string_view> kShort[] = {
        {"character varying", "varchar"},
        {"timestamp without time zone", "timestamp"},
        {"timestamp with time zone", "timestamptz"},
        {"time without time zone", "time"},
        {"time with time zone", "timetz"},
        {"double precision", "float8"},
        {"bigint", "int8"},
        {"integer", "int4"},
        {"smallint", "int2"},
        {"boolean", "bool"},
        {"character", "char"},
        {"real", "float4"},
    };
    for (const auto& [longForm, shortForm] : kShort)
        if (std::string_view(type).substr(0, longForm.size()) == longForm)
            return std::string(shortForm) + type.substr(longForm.size());
    return type;
}

std::vector<Candidate> candidatesFor(const SQLContext& context, const DBSchema& schema, bool filter) {
    std::vector<Candidate> out;
    const SQLContext::Expect& expect = context.expect;
    const Family family = context.dialect.family;
    switch (expect.kind) {
        case ExpectKind::Nothing: break;
        case ExpectKind::Statement:
            if (filter) break;
            addKeywords(out, {"select", "with", "insert into", "update", "delete from"}, 1);
            if (family == Family::Postgres) addKeywords(out, {"explain analyze", "explain"}, 1);
            if (family == Family::Sqlite) addKeywords(out, {"explain query plan", "pragma"}, 1);
            if (isMySQLFamily(family)) addKeywords(out, {"show tables", "describe", "explain"}, 1);
            break;
        case ExpectKind::Table:
            // The higher fit puts a CTE before a schema table of the same name, and rank then
            // drops the table as a duplicate, just as the CTE hides the table in SQL.
            for (const auto& cte : context.ctes)
                out.push_back({Entry::make(cte.name, EntryKind::Table, "cte"), cte.name, 2});
            for (const DBTable& table : schema.tables) addTable(out, table, 1);
            break;
        case ExpectKind::TableIn:
            // The table's schema is lowercased for the comparison but expect.schema is not, so it
            // has to arrive in lower case.
            for (const DBTable& table : schema.tables)
                if (lowercased(std::string_view(table.schema)) == expect.schema) addTable(out, table, 1);
            break;
        case ExpectKind::AfterTable:
            // What may follow a table depends on the statement: set after update, values or select
            // after insert into, and otherwise joins and the later clauses.
            if (context.clause == Clause::Update) {
                addKeywords(out, {"set"}, 1);
            } else if (context.clause == Clause::Into) {
                addKeywords(out, {"values", "select"}, 1);
            } else {
                addKeywords(out, {"where", "join", "left join", "inner join", "cross join", "full join", "right join"},
                            1);
                // on and using need a join before them.
                if (expect.joined) addKeywords(out, {"on", "using"}, 1);
                addKeywords(out, {"group by", "order by", "limit", "as"}, 1);
            }
            break;
        case ExpectKind::Member: {
            // The name before the dot is tried as a source or alias of the statement, then as a
            // table of the schema, then as a schema name, and the first that fits decides. With
            // users u in scope, "u." gives the columns of users even if a table or schema is
            // called u as well.
            const auto source = std::find_if(context.scope.begin(), context.scope.end(), [&](const auto& s) {
                return s.name == expect.of || (s.alias && *s.alias == expect.of);
            });
            if (source != context.scope.end()) {
                addColumns(out, *source, 3);
                break;
            }
            // Lets a table's columns be offered before the statement has named it in from.
            const auto table = std::find_if(schema.tables.begin(), schema.tables.end(), [&](const DBTable& t) {
                return lowercased(std::string_view(t.name)) == expect.of;
            });
            if (table != schema.tables.end()) {
                addTableColumns(out, *table, 3);
                break;
            }
            // If this finds no schema either, the result stays empty.
            for (const DBTable& t : schema.tables)
                if (lowercased(std::string_view(t.schema)) == expect.of) addTable(out, t, 1);
            break;
        }
        case ExpectKind::AfterExpression: afterExpression(out, context, schema, filter); break;
        case ExpectKind::Keywords: addKeywords(out, expect.keywords, 3); break;
        case ExpectKind::Expression: expression(out, context, schema, filter); break;
        // Unlike a select expression, a star can't have an alias, so as is missing here.
        case ExpectKind::AfterStar:
            addKeywords(out, {"from"}, 2);
            addMissingFrom(out, context, schema);
            break;
        // The last list is for MySQL and MariaDB and holds what their cast accepts, hence signed
        // and unsigned rather than int.
        case ExpectKind::Type: {
            std::vector<const char*> types;
            if (family == Family::Postgres)
                types = {"int",       "bigint",      "numeric",  "text", "varchar", "boolean", "date",
                         "timestamp", "timestamptz", "interval", "uuid", "json",    "jsonb",   "regclass"};
            else if (family == Family::Sqlite) types = {"integer", "real", "text", "blob", "numeric"};
            else types = {"signed", "unsigned", "char", "decimal", "date", "datetime", "time", "json", "binary"};
            for (const char* t : types) out.push_back({Entry::make(t, EntryKind::Type), t, 1});
            break;
        }
        case ExpectKind::Assignment:
        case ExpectKind::InsertColumns:
            // Only the first source counts, so columns of further tables in the statement aren't
            // offered as targets.
            if (!context.scope.empty()) addColumns(out, context.scope.front(), 3);
            break;
    }
    return out;
}

}  // namespace tolvan::completion
