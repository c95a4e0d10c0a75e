/*
 * Turns text into lower-cased bytes and a mask, then scores a query in one pass that takes the
 * earliest match for each byte, adding a bonus when the whole query stands unbroken in the
 * candidate.
 */
#include "TolvanUI/models/runtime/FuzzyKey.h"

#include <string_view>

namespace tolvan::ui {
namespace {

bool fuzzyKeyIsSeparator(char c) { return c == ' ' || c == '-' || c == '.' || c == '/' || c == '_'; }

}  // namespace

FuzzyKey::FuzzyKey(const QString& text) : FuzzyKey(ofLowered(text.toLower().toStdString())) {}

FuzzyKey FuzzyKey::ofLowered(std::string lowered) {
    FuzzyKey key;
    key.lower = std::move(lowered);
    for (const char b : key.lower) key.mask |= std::uint64_t{1} << (static_cast<unsigned char>(b) & 63u);
    return key;
}

std::optional<std::int64_t> FuzzyKey::score(const FuzzyKey& candidate) const {
    const std::string_view q = lower;
    const std::string_view c = candidate.lower;
    const std::size_t m = q.size();
    const std::size_t n = c.size();
    if (m == 0) return 0;
    // Bytes 64 apart share a bit, so a missing bit proves a mismatch but passing proves nothing
    // yet.
    if ((mask & candidate.mask) != mask) return std::nullopt;
    if (n == 0) return std::nullopt;

    // One greedy pass: 9 for the first byte, 1 for every later one, 4 more
    // after a separator and 3 more for a byte right after the previous match.
    std::int64_t points = 0;
    std::size_t i = 0;
    // Keeps last + 1 negative, so the first match never counts as adjacent.
    std::ptrdiff_t last = -2;
    if (c[0] == q[0]) {
        points = 9;
        i = 1;
        last = 0;
    }
    for (std::size_t j = 1; j < n && i < m; ++j) {
        if (c[j] != q[i]) continue;
        points += 1;
        if (fuzzyKeyIsSeparator(c[j - 1])) points += 4;
        if (static_cast<std::ptrdiff_t>(j) == last + 1) points += 3;
        ++i;
        last = static_cast<std::ptrdiff_t>(j);
    }
    if (i < m) return std::nullopt;

    if (c == q) points += 50;
    else if (c.starts_with(q)) points += 30;
    else if (n > m && c.find(q, 1) != std::string_view::npos) points += 15;
    // "ab" against "a-b" earns 9 + 1 + 4 = 14 points, so 1397; a length difference below 100 bytes
    // never outweighs a point.
    return points * 100 - static_cast<std::int64_t>(n);
}

}  // namespace tolvan::ui
