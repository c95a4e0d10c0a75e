#pragma once
// The order a file browser shows names in: letters compared without regard to
// case, runs of digits compared by their numeric value ("a9" before "A10").
// Thread-safe.

#include <string_view>

namespace tolvan {

// Negative, zero or positive as `a` sorts before, with or after `b`.
int naturalCompare(std::string_view a, std::string_view b);

inline bool naturalLess(std::string_view a, std::string_view b) { return naturalCompare(a, b) < 0; }

}  // namespace tolvan
