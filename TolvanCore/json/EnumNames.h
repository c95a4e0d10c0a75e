#pragma once
// Name tables for enumerations coded as text. A table is a constexpr array of
// {value, name} pairs declared next to the enum's coding; these helpers are the
// only place that turns one into the other.

#include <optional>
#include <string_view>

namespace tolvan {

template <class E>
struct EnumName {
    E value;
    std::string_view name;
};

template <class E, std::size_t N>
constexpr std::string_view enumToName(E value, const EnumName<E> (&table)[N]) {
    for (const auto& entry : table)
        if (entry.value == value) return entry.name;
    return {};
}

// Exact and case-sensitive, as the wire is.
template <class E, std::size_t N>
constexpr std::optional<E> enumFromName(std::string_view name, const EnumName<E> (&table)[N]) {
    for (const auto& entry : table)
        if (entry.name == name) return entry.value;
    return std::nullopt;
}

}  // namespace tolvan
