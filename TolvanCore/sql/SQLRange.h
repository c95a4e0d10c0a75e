#pragma once
// A stretch of text as a location and a length. The SQL tools count in UTF-16
// code units (as text views do); the UTF-8 entries of the lexer count bytes.

#include <cstddef>

namespace tolvan {

struct SQLRange {
    std::size_t location = 0;
    std::size_t length = 0;

    constexpr std::size_t end() const { return location + length; }
    constexpr bool operator==(const SQLRange&) const = default;
};

}  // namespace tolvan
