#include "TolvanDaemon/database/BrowseQuery.h"

#include <algorithm>
#include <charconv>

#include "TolvanCore/browse/WhereSyntax.h"
#include "TolvanDaemon/base/DaemonError.h"
#include "TolvanDaemon/base/EchoedText.h"
#include "TolvanDaemon/database/ResultBuffer.h"

namespace tolvan {
namespace {

struct Term {
    std::string column;  // quoted
    bool descending = false;
};

// Answers the column quoted, after checking the table has it (exact name).
std::string quotedColumn(const std::string& column, const DBTable& table, const SQLDialect& dialect) {
    const bool known =
        std::any_of(table.columns.begin(), table.columns.end(), [&](const DBColumn& c) { return c.name == column; });
    if (!known) throw DaemonError::invalid("no column " + echoed(column) + " in " + echoed(table.id()));
    return dialect.quoteIdentifier(column);
}

bool needsValue(Filter::Op op) {
    return op != Filter::Op::IsNull && op != Filter::Op::IsNotNull && op != Filter::Op::In;
}

// The filters as conditions with their values bound. Every filter is checked
// before any text is written, so a bad filter never reaches the statement.
std::string conditions(const std::vector<Filter>& filters, const DBTable& table, const SQLDialect& dialect,
                       BrowseQuery::Params& params) {
    for (const Filter& f : filters) {
        quotedColumn(f.column, table, dialect);
        if (needsValue(f.op) && f.values.empty())
            throw DaemonError::invalid("filter on " + echoed(f.column) + " needs a value");
    }
    // Only the first value of a single-value operator is bound.
    std::vector<Filter> trimmed = filters;
    for (Filter& f : trimmed)
        if (needsValue(f.op)) f.values.resize(1);
    return WhereSyntax::sql(trimmed, dialect, params);
}

std::string bind(const std::string& value, BrowseQuery::Params& params, const SQLDialect& dialect) {
    params.emplace_back(value);
    return dialect.parameterMarker(static_cast<int>(params.size()));
}

std::string keyValues(const std::vector<std::string>& key, std::size_t keyColumns, BrowseQuery::Params& params,
                      const SQLDialect& dialect) {
    if (key.size() != keyColumns)
        throw DaemonError::invalid("keyset needs " + std::to_string(keyColumns) + " primary key values");
    std::string out = "(";
    for (std::size_t i = 0; i < key.size(); ++i) out += (i ? ", " : "") + bind(key[i], params, dialect);
    return out + ")";
}

std::string fromClause(const DBTable& table, const std::vector<std::string>& where, const SQLDialect& dialect) {
    std::string out = "from " + dialect.qualifiedName(table.schema, table.name);
    for (std::size_t i = 0; i < where.size(); ++i) out += (i ? " and " : " where ") + where[i];
    return out;
}

std::string orderBy(const std::vector<Term>& terms) {
    if (terms.empty()) return {};
    std::string out = " order by ";
    for (std::size_t i = 0; i < terms.size(); ++i)
        out += (i ? ", " : "") + terms[i].column + (terms[i].descending ? " desc" : "");
    return out;
}

std::vector<std::string> filterConditions(const BrowseRequest& request, const DBTable& table, const SQLDialect& dialect,
                                          BrowseQuery::Params& params) {
    std::vector<std::string> where;
    const std::string text = conditions(request.filters, table, dialect, params);
    if (!text.empty()) where.push_back(text);
    return where;
}

}  // namespace

BrowseQuery BrowseQuery::make(const BrowseRequest& request, const DBTable& table, SQLDialect::Family family) {
    const SQLDialect dialect{family};
    BrowseQuery q;
    q.limit = std::clamp<std::int64_t>(request.limit, 1, kMaxLimit);
    std::vector<std::string> where = filterConditions(request, table, dialect, q.params);
    std::vector<Term> terms;

    if (!request.sort && !table.primaryKey.empty()) {
        std::vector<std::string> keyColumns;
        for (const std::string& k : table.primaryKey) keyColumns.push_back(quotedColumn(k, table, dialect));
        std::string tuple = "(";
        for (std::size_t i = 0; i < keyColumns.size(); ++i) tuple += (i ? ", " : "") + keyColumns[i];
        tuple += ")";
        bool descending = false;
        std::visit(
            [&](const auto& page) {
                using P = std::decay_t<decltype(page)>;
                if constexpr (std::is_same_v<P, BrowsePosition::After>) {
                    where.push_back(tuple + " > " + keyValues(page.key, keyColumns.size(), q.params, dialect));
                } else if constexpr (std::is_same_v<P, BrowsePosition::Before>) {
                    where.push_back(tuple + " < " + keyValues(page.key, keyColumns.size(), q.params, dialect));
                    descending = true;
                } else if constexpr (std::is_same_v<P, BrowsePosition::Offset>) {
                    q.offset = std::max<std::int64_t>(page.offset, 0);
                } else if constexpr (std::is_same_v<P, BrowsePosition::Last>) {
                    descending = true;
                }
            },
            request.page.value);
        for (const std::string& k : keyColumns) terms.push_back({k, descending});
        q.reversed = descending;
        q.keyset = table.primaryKey;
    } else {
        if (request.sort) {
            const bool descending = request.sort->descending;
            terms.push_back({quotedColumn(request.sort->column, table, dialect), descending});
            for (const std::string& k : table.primaryKey)
                terms.push_back({quotedColumn(k, table, dialect), descending});
        }
        std::visit(
            [&](const auto& page) {
                using P = std::decay_t<decltype(page)>;
                if constexpr (std::is_same_v<P, BrowsePosition::Offset>) {
                    q.offset = std::max<std::int64_t>(page.offset, 0);
                } else if constexpr (std::is_same_v<P, BrowsePosition::Last>) {
                    if (terms.empty()) throw DaemonError::invalid("the last page needs a primary key or a sort");
                    for (Term& t : terms) t.descending = !t.descending;
                    q.reversed = true;
                } else if constexpr (!std::is_same_v<P, BrowsePosition::First>) {
                    throw DaemonError::invalid("keyset paging needs a primary key and no custom sort, use offset");
                }
            },
            request.page.value);
    }

    q.sql =
        "select * " + fromClause(table, where, dialect) + orderBy(terms) + " " + dialect.paging(q.limit + 1, q.offset);
    return q;
}

BrowseQuery::Count BrowseQuery::countSQL(const BrowseRequest& request, const DBTable& table,
                                         SQLDialect::Family family) {
    const SQLDialect dialect{family};
    Count c;
    const std::string from = fromClause(table, filterConditions(request, table, dialect, c.params), dialect);
    c.sql = "select count(*) " + from;
    if (auto prefix = dialect.explainPrefix()) c.estimate = *prefix + "select * " + from;
    return c;
}

std::optional<std::vector<std::string>> BrowseQuery::key(const QueryResult::Row& row,
                                                         const std::vector<std::string>& columns,
                                                         const std::vector<std::string>& keyset) {
    std::vector<std::size_t> positions;
    for (const std::string& k : keyset) {
        const auto at = std::find(columns.begin(), columns.end(), k);
        if (at != columns.end()) positions.push_back(static_cast<std::size_t>(at - columns.begin()));
    }
    if (positions.size() < keyset.size()) return std::nullopt;
    std::vector<std::string> out;
    for (std::size_t p : positions) {
        if (p >= row.size()) return std::nullopt;
        out.push_back(row[p].value_or(std::string()));
    }
    return out;
}

BrowseQuery::Neighbours BrowseQuery::neighbours(const std::vector<QueryResult::Row>& rows,
                                                const std::vector<std::string>& columns, bool more,
                                                const BrowsePosition& page) const {
    Neighbours n;
    if (!keyset) {
        if (reversed) return n;
        if (more) n.next = BrowsePosition::at(offset + limit);
        if (offset >= 1) n.previous = BrowsePosition::at(std::max<std::int64_t>(offset - limit, 0));
        return n;
    }
    const auto keyOf = [&](bool last) -> std::optional<std::vector<std::string>> {
        if (rows.empty()) return std::nullopt;
        return key(last ? rows.back() : rows.front(), columns, *keyset);
    };
    const auto after = [&] -> std::optional<BrowsePosition> {
        if (auto k = keyOf(true)) return BrowsePosition::after(std::move(*k));
        return std::nullopt;
    };
    const auto before = [&] -> std::optional<BrowsePosition> {
        if (auto k = keyOf(false)) return BrowsePosition::before(std::move(*k));
        return std::nullopt;
    };
    std::visit(
        [&](const auto& p) {
            using P = std::decay_t<decltype(p)>;
            if constexpr (std::is_same_v<P, BrowsePosition::First>) {
                if (more) n.next = after();
            } else if constexpr (std::is_same_v<P, BrowsePosition::After>) {
                if (more) n.next = after();
                n.previous = before();
            } else if constexpr (std::is_same_v<P, BrowsePosition::Offset>) {
                if (more) n.next = after();
                if (offset >= 1) n.previous = before();
            } else if constexpr (std::is_same_v<P, BrowsePosition::Before>) {
                n.next = after();
                if (more) n.previous = before();
            } else {
                if (more) n.previous = before();
            }
        },
        page.value);
    return n;
}

BrowsePage BrowseQuery::page(QueryResult result, const DBTable& table, const BrowsePosition& requested) const {
    std::vector<QueryResult::Row>& rows = result.rows;
    const bool more = static_cast<std::int64_t>(rows.size()) > limit;
    if (more) rows.resize(static_cast<std::size_t>(limit));
    if (reversed) std::reverse(rows.begin(), rows.end());
    std::vector<std::string> names;
    for (const auto& column : result.columns) names.push_back(column.name);
    BrowsePage page;
    const Neighbours around = neighbours(rows, names, more, requested);
    page.next = around.next;
    page.previous = around.previous;
    ResultBuffer::Clipped clipped = ResultBuffer::clip(std::move(rows), 0, kMaxCellBytes);
    page.rows = std::move(clipped.rows);
    page.clipped = std::move(clipped.clipped);
    page.columns = std::move(result.columns);
    for (auto& column : page.columns) column.references = table.foreignKey(column.name);
    page.estimatedRows = table.estimatedRows;
    return page;
}

std::int64_t BrowseQuery::countValue(const QueryResult& result) {
    if (result.rows.empty() || result.rows.front().empty() || !result.rows.front().front()) return 0;
    std::string_view text = *result.rows.front().front();
    const bool negative = !text.empty() && text.front() == '-';
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) text.remove_prefix(1);
    if (text.empty() || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) return 0;
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return 0;
    return negative ? -value : value;
}

}  // namespace tolvan
