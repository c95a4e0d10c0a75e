#pragma once
// A symbol name key prepared for the fuzzy symbol search: the lower-cased
// name stands in for a path and is scored with the file finder's rules. Its
// bytes live in the table's name pool; the word starts are worked out only
// for the names that pass the cheap checks of a query.

#include <cstdint>
#include <string_view>

namespace tolvan {

struct NameKey {
    std::string_view path;   // the name key itself
    std::string_view lower;  // what the file finder's lower-casing makes of it; the same bytes but for rare texts
    std::uint64_t mask = 0;  // letter mask of `lower`
    std::uint32_t nameStart = 0;
    std::uint32_t stemEnd = 0;
    bool live = true;  // some symbol has this name; a dead key waits for compaction
};

}  // namespace tolvan
