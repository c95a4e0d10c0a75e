#pragma once
// A stretch of text as a location and a length, counted in UTF-16 code units
// (the units a QString indexes by). Plain value.

#include <cstdint>

namespace tolvan {

struct TextRange {
    std::int64_t location = 0;
    std::int64_t length = 0;

    std::int64_t end() const { return location + length; }
    bool operator==(const TextRange&) const = default;
};

}  // namespace tolvan
