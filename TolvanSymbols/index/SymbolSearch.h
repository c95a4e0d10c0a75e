#pragma once
// The fuzzy symbol search of one root: every distinct name of the table's
// candidate list scored once against the query, best first. Reads the table
// it is given and leaves it as it is; any thread that holds the table.

#include <cstdint>
#include <string_view>
#include <vector>

#include "TolvanCore/symbols/SymbolHit.h"

namespace tolvan {

class SymbolTable;

class SymbolSearch {
public:
    // At most `limit` hits, best first; ties in score by kind (types first),
    // then path and line.
    static std::vector<SymbolHit> search(const SymbolTable& table, std::string_view query, std::int64_t limit,
                                         std::string_view root);
};

}  // namespace tolvan
