/*
 * Lowers only A to Z, whatever the locale; the length check comes first because std::equal trusts
 * b to be long enough.
 */
#include "TolvanDaemon/http/HeaderName.h"

#include <algorithm>

namespace tolvan {

bool headerNameEquals(std::string_view a, std::string_view b) {
    const auto lower = [](unsigned char c) { return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c; };
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [&](char x, char y) { return lower(x) == lower(y); });
}

}  // namespace tolvan
