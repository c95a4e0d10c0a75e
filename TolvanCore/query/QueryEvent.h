#pragma once
// One event of a statement run as a session hands it to its reader: the
// column list, a batch of rows, or the closing statistics. A run sends its
// columns before any rows and its done event last; a later column list
// replaces an earlier one. Plain value.

#include <variant>
#include <vector>

#include "TolvanCore/query/QueryResult.h"
#include "TolvanCore/query/QueryStats.h"
#include "TolvanCore/query/RowBatch.h"

namespace tolvan {

struct QueryEvent {
    struct Columns {
        std::vector<QueryResult::Column> columns;
        bool operator==(const Columns&) const = default;
    };
    struct Rows {
        RowBatch rows;  // at most the run's chunk size
        bool operator==(const Rows&) const = default;
    };
    struct Done {
        QueryStats stats;
        bool operator==(const Done&) const = default;
    };

    std::variant<Columns, Rows, Done> value;

    static QueryEvent columns(std::vector<QueryResult::Column> c) { return {Columns{std::move(c)}}; }
    static QueryEvent rows(const std::vector<QueryResult::Row>& r) { return {Rows{RowBatch(r)}}; }
    static QueryEvent rows(RowBatch r) { return {Rows{std::move(r)}}; }
    static QueryEvent done(QueryStats s) { return {Done{std::move(s)}}; }

    const Columns* asColumns() const { return std::get_if<Columns>(&value); }
    const Rows* asRows() const { return std::get_if<Rows>(&value); }
    const Done* asDone() const { return std::get_if<Done>(&value); }
    Rows* asRows() { return std::get_if<Rows>(&value); }

    bool operator==(const QueryEvent&) const = default;
};

}  // namespace tolvan
