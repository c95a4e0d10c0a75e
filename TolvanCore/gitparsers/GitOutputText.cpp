#include "TolvanCore/gitparsers/GitOutputText.h"

#include <limits>

#include "TolvanCore/text/UnicodeText.h"

namespace tolvan::gitText {

std::optional<std::int64_t> decimal(std::string_view text) {
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.empty()) return std::nullopt;
    // Accumulate towards the negative side, which holds one more value.
    std::int64_t value = 0;
    constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
    for (const char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        const int digit = c - '0';
        if (value < (kMin + digit) / 10) return std::nullopt;
        value = value * 10 - digit;
    }
    if (negative) return value;
    if (value == kMin) return std::nullopt;
    return -value;
}

std::vector<std::string_view> pieces(std::string_view text, char separator) {
    std::vector<std::string_view> out;
    forEachPiece(text, separator, [&](std::string_view piece) { out.push_back(piece); });
    return out;
}

std::string_view dropFirstCharacter(std::string_view text) {
    if (text.empty()) return text;
    const auto first = static_cast<unsigned char>(text.front());
    // An ASCII character followed by ASCII is a character of its own; only
    // then is the byte test exact (a combining mark may follow a letter).
    if (first < 0x80 && (text.size() == 1 || static_cast<unsigned char>(text[1]) < 0x80) && first != '\r')
        return text.substr(1);
    return text.substr(firstGraphemes(text, 1).size());
}

}  // namespace tolvan::gitText
