#pragma once
// The query that counts the values of one column of a table card: the
// column's 100 most frequent values under the card's filters. Names are
// quoted only where needed, in the connection's own identifier quotes, and
// filter values are written as string literals, so the text runs as shown on
// the database it came from. Pure functions; any thread.

#include <string>
#include <vector>

#include "TolvanCore/browse/Filter.h"
#include "TolvanCore/sql/SQLDialect.h"

namespace tolvan {
struct DBTable;
}

namespace tolvan::ui {

struct DistinctValues {
    static std::string sql(const DBTable& table, const std::string& column, const std::vector<Filter>& filters,
                           const SQLDialect& dialect);
    // "Distinct <table>.<column>", both as named, unquoted.
    static std::string originLabel(const DBTable& table, const std::string& column);
};

}  // namespace tolvan::ui
