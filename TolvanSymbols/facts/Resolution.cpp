/*
 * Computes hashes for definitions and resolutions that agree with their member-wise equality. Each
 * hash starts from one value and folds the others in one after another; a resolution starts from
 * the position of its alternative, so a type and a file with the same reference start apart.
 */
#include "TolvanSymbols/facts/Resolution.h"

namespace tolvan {
namespace {

// The shifts of the running seed make the result depend on order, as vectors compare unequal when
// reordered.
void mixResolution(std::size_t& seed, std::size_t value) {
    seed ^= value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2);
}

std::size_t hashMemberLike(const std::vector<TypeRef>& types, const std::string& name,
                           const std::set<SymbolKind>& kinds) {
    std::size_t seed = std::hash<std::string>{}(name);
    for (const TypeRef& t : types) mixResolution(seed, hashValue(t));
    // A set iterates in one order whatever the insertion order, so equal sets hash alike.
    for (SymbolKind k : kinds) mixResolution(seed, static_cast<std::size_t>(k) + 1);
    return seed;
}

}  // namespace

std::size_t hashValue(const Definition& v) {
    std::size_t seed = std::hash<std::string>{}(v.path);
    mixResolution(seed, std::hash<std::int64_t>{}(v.line));
    mixResolution(seed, std::hash<std::string>{}(v.name));
    return seed;
}

std::size_t hashValue(const Resolution& v) {
    std::size_t seed = v.value.index();
    std::visit(
        [&seed](const auto& c) {
            using C = std::decay_t<decltype(c)>;
            // Type and File share the last branch through `ref`. Outside has no data and leaves
            // the seed at its index, 5.
            if constexpr (std::is_same_v<C, Resolution::Member>)
                mixResolution(seed, hashMemberLike(c.of, c.name, c.kinds));
            else if constexpr (std::is_same_v<C, Resolution::Inherited>)
                mixResolution(seed, hashMemberLike(c.from, c.name, c.kinds));
            else if constexpr (std::is_same_v<C, Resolution::Place>) mixResolution(seed, hashValue(c.at));
            else if constexpr (!std::is_same_v<C, Resolution::Outside>) mixResolution(seed, hashValue(c.ref));
        },
        v.value);
    return seed;
}

}  // namespace tolvan
