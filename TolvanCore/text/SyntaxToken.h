#pragma once
// One coloured range of a line: offsets in UTF-16 units from the line start.
// Plain value.

#include <cstddef>
#include <cstdint>
#include <functional>

namespace tolvan {

struct SyntaxToken {
    enum class Kind : std::uint8_t { Keyword, String, Comment, Number, Function, Type, Variable, Tag, Attribute };

    std::int32_t start = 0;
    std::int32_t length = 0;
    Kind kind = Kind::Keyword;

    bool operator==(const SyntaxToken&) const = default;
};

}  // namespace tolvan

template <>
struct std::hash<tolvan::SyntaxToken> {
    std::size_t operator()(const tolvan::SyntaxToken& t) const noexcept {
        return (static_cast<std::size_t>(static_cast<std::uint32_t>(t.start)) * 0x9E3779B97F4A7C15ull) ^
               (static_cast<std::size_t>(static_cast<std::uint32_t>(t.length)) << 8) ^ static_cast<std::size_t>(t.kind);
    }
};
