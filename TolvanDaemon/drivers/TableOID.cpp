/*
 * Chains the hash through schema, dot and table, so no joined string is built.
 */
#include "TolvanDaemon/drivers/TableOID.h"

namespace tolvan {
namespace {

constexpr std::uint32_t kOffsetBasis = 2166136261u;
constexpr std::uint32_t kPrime = 16777619u;

std::uint32_t mix(std::uint32_t hash, std::string_view bytes) {
    for (const char c : bytes) {
        // The cast stops a negative char from sign-extending into the upper bits.
        hash ^= static_cast<std::uint8_t>(c);
        hash *= kPrime;
    }
    return hash;
}

}  // namespace

std::uint32_t tableOID(std::string_view schema, std::string_view table) {
    return mix(mix(mix(kOffsetBasis, schema), "."), table);
}

}  // namespace tolvan
