#pragma once
// What a table card shows, as a part that derives another card from it
// reads it: the connection, the table and the filters the rows are under.
// A plain record, copied out of the card's model.

#include <string>
#include <vector>

#include "TolvanCore/browse/Filter.h"
#include "TolvanCore/db/schema/DBTable.h"

namespace tolvan::ui {

struct TableCardFacts {
    std::string connectionId;
    DBTable table;
    std::vector<Filter> filters;
    bool operator==(const TableCardFacts&) const = default;
};

}  // namespace tolvan::ui
