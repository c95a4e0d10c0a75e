#pragma once
// Combines field hashes in order for the paired-box records. Texts are hashed
// in their canonical form, so canonically equal records hash alike.

#include <cstddef>
#include <functional>
#include <optional>
#include <string>

#include "TolvanCore/text/UnicodeCompare.h"

namespace tolvan {

struct HashMixer {
    std::size_t seed = 0;

    void mix(std::size_t value) { seed ^= value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2); }
    template <class T>
    void value(const T& v) {
        mix(std::hash<T>{}(v));
    }
    void text(const std::string& t) { mix(std::hash<std::string>{}(canonicalForm(t))); }
    // A present/absent mark first, so an absent value and an empty one differ.
    void optionalText(const std::optional<std::string>& t) {
        value(t.has_value());
        if (t) text(*t);
    }
};

}  // namespace tolvan
