/*
 * Scores lower-cased names against a lower-cased query, turning down names that lack one of its
 * bytes by comparing 64-bit masks before any text is searched.
 */
#include "TolvanSymbols/index/NameKey.h"

#include "TolvanCore/text/Utf16.h"

namespace tolvan {
namespace {

// Bytes 64 apart share a bit, as 'a' (97) and '!' (33) do, so a mask can rule a name out but not
// prove a match.
std::uint64_t nameMask(std::string_view bytes) {
    std::uint64_t mask = 0;
    for (unsigned char b : bytes) mask |= std::uint64_t{1} << (b & 63);
    return mask;
}

}  // namespace

NameKey::NameKey(std::string key) : path(std::move(key)), mask(nameMask(path)) {}

NameQuery prepareNameQuery(std::string_view text) {
    NameQuery q{lowercased(text), 0};
    q.mask = nameMask(q.bytes);
    return q;
}

// Interim scoring until the file finder's scorer is shared: exact, prefix,
// contained run, then an ordered subsequence; shorter names win ties.
std::optional<std::int64_t> scoreName(const NameQuery& query, const NameKey& key) {
    if (query.bytes.empty() || (query.mask & ~key.mask) != 0) return std::nullopt;
    const std::string_view name = key.path;
    // The cap keeps the length penalty from crossing into the next tier.
    const std::int64_t length = std::min<std::int64_t>(static_cast<std::int64_t>(name.size()), 999);
    if (name == query.bytes) return 7'000'000 - length;
    if (name.starts_with(query.bytes)) return 6'000'000 - length;
    if (name.find(query.bytes) != std::string_view::npos) return 5'000'000 - length;
    // Each search resumes past the last match, so "oo" does not match "foe".
    std::size_t at = 0;
    for (char c : query.bytes) {
        at = name.find(c, at);
        if (at == std::string_view::npos) return std::nullopt;
        ++at;
    }
    return 1'000'000 - length;
}

}  // namespace tolvan
