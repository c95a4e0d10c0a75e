#pragma once
// The SQL of a table page and of a row count, written by the box from the
// table as the schema knows it: every identifier validated against the table
// and quoted for the dialect, every value a bound parameter. A page selects
// one row beyond its limit, which tells whether another page follows, and is
// fetched by key over the primary key when it has one and no custom sort is
// asked, else by row offset. Pure; any thread.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "TolvanCore/browse/BrowsePage.h"
#include "TolvanCore/browse/BrowsePosition.h"
#include "TolvanCore/browse/BrowseRequest.h"
#include "TolvanCore/db/schema/DBTable.h"
#include "TolvanCore/query/QueryResult.h"
#include "TolvanCore/sql/SQLDialect.h"

namespace tolvan {

struct BrowseQuery {
    using Params = std::vector<std::optional<std::string>>;

    static constexpr std::int64_t kMaxLimit = 5000;
    static constexpr std::int64_t kMaxCellBytes = 4096;

    struct Count {
        std::string sql;                      // select count(*) ...
        std::optional<std::string> estimate;  // the planner's JSON plan of the rows; none for SQLite
        Params params;                        // shared by both statements
        bool operator==(const Count&) const = default;
    };

    struct Neighbours {
        std::optional<BrowsePosition> next;
        std::optional<BrowsePosition> previous;
        bool operator==(const Neighbours&) const = default;
    };

    std::string sql;
    Params params;
    bool reversed = false;                           // rows come in reverse display order
    std::optional<std::vector<std::string>> keyset;  // primary-key names when neighbours are keys
    std::int64_t offset = 0;
    std::int64_t limit = 1;  // 1...5000; the statement asks for one more

    // Throws DaemonError invalid for a column the table lacks, a filter
    // without its value, or a page kind the table's order cannot serve.
    static BrowseQuery make(const BrowseRequest& request, const DBTable& table, SQLDialect::Family dialect);
    // Reads only the request's filters; throws as `make` does for them.
    static Count countSQL(const BrowseRequest& request, const DBTable& table, SQLDialect::Family dialect);

    // The positions around a page whose rows are in display order; `more`:
    // the database returned more than `limit` rows.
    Neighbours neighbours(const std::vector<QueryResult::Row>& rows, const std::vector<std::string>& columns, bool more,
                          const BrowsePosition& page) const;

    // The page of this statement's result: at most `limit` rows in display
    // order, the neighbours, cells cut to 4096 bytes, the columns with the
    // table's single-column foreign keys and its estimate. `durationMs` is
    // the caller's.
    BrowsePage page(QueryResult result, const DBTable& table, const BrowsePosition& requested) const;

    // A count statement's answer: the first cell as a decimal integer (an
    // optional sign, then digits only); 0 for no row, NULL or other text.
    static std::int64_t countValue(const QueryResult& result);

    // The key of one row: its values under the key columns, in key order, a
    // NULL as the empty text; none when a key column is missing.
    static std::optional<std::vector<std::string>> key(const QueryResult::Row& row,
                                                       const std::vector<std::string>& columns,
                                                       const std::vector<std::string>& keyset);

    bool operator==(const BrowseQuery&) const = default;
};

}  // namespace tolvan
