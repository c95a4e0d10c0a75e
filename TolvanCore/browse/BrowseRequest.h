#pragma once
// Which page of which table, sorted and filtered. A row count takes the same
// record and reads only the table and the filters.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "TolvanCore/browse/BrowsePosition.h"
#include "TolvanCore/browse/Filter.h"
#include "TolvanCore/browse/SortKey.h"

namespace tolvan {

struct BrowseRequest {
    std::string schema;  // exact names of the loaded schema
    std::string table;
    std::optional<SortKey> sort;  // absent: the primary key's order
    std::vector<Filter> filters;  // joined with AND, in order
    BrowsePosition page;
    std::int64_t limit = 0;  // the box clamps it to 1...5000
    bool operator==(const BrowseRequest&) const = default;
};

void to_json(nlohmann::json& j, const BrowseRequest& v);
void from_json(const nlohmann::json& j, BrowseRequest& v);

}  // namespace tolvan
