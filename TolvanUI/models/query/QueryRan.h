#pragma once
// What a query card's current result ran: the statement as sent, its
// placeholder values, its row cap and whether the statement only reads (so
// that it may be run again as a read). Plain value; GUI thread.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tolvan::ui {

struct QueryRan {
    using Params = std::optional<std::vector<std::optional<std::string>>>;

    std::string sql;
    Params params;
    std::optional<std::int64_t> maxRows;
    bool reads = false;
    bool operator==(const QueryRan&) const = default;
};

}  // namespace tolvan::ui
