/*
 * Splits dotted names into parts, joins a slice of parts with a given separator, and tests a first
 * letter's case, all without shared state.
 */
#include "TolvanSymbols/lang/walks/DottedNames.h"

#include <algorithm>
#include <cctype>

namespace tolvan::DottedNames {

std::vector<std::string> splitDots(std::string_view text) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t dot = text.find('.', start);
        const std::size_t end = dot == std::string_view::npos ? text.size() : dot;
        // Empty parts are dropped, so "a..b." gives a and b.
        if (end > start) parts.emplace_back(text.substr(start, end - start));
        if (dot == std::string_view::npos) break;
        start = dot + 1;
    }
    return parts;
}

std::string joined(const std::vector<std::string>& parts, std::string_view separator, std::size_t from,
                   std::size_t to) {
    std::string out;
    // The default `to` is npos, so it is cut to the part count; a `from` at or past it gives "".
    to = std::min(to, parts.size());
    for (std::size_t i = from; i < to; ++i) {
        if (i > from) out += separator;
        out += parts[i];
    }
    return out;
}

bool startsUpper(std::string_view text) {
    return !text.empty() && std::isupper(static_cast<unsigned char>(text.front())) != 0;
}

}  // namespace tolvan::DottedNames
