/*
 * Decodes UTF-8 through ICU and builds small scanners on top that return views into the caller's
 * text, so the text must outlive the results. The scanners step with next, which moves forward on
 * each call, and stop in front of the first character that does not fit, so a cut falls between
 * characters.
 */
#include "TolvanSymbols/lang/lua/LuaText.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

namespace tolvan::LuaText {

char32_t next(std::string_view text, std::size_t at, std::size_t& after) {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    std::int32_t i = static_cast<std::int32_t>(at);
    const auto length = static_cast<std::int32_t>(text.size());
    UChar32 c = 0;
    // Reads a byte without checking the bound first, so at must be below the text's size.
    U8_NEXT(bytes, i, length, c);
    after = static_cast<std::size_t>(i);
    // The replacement character is no blank, letter or digit, so bad bytes end a name.
    return c < 0 ? U'\uFFFD' : static_cast<char32_t>(c);
}

bool isBlank(char32_t c) { return u_isUWhiteSpace(static_cast<UChar32>(c)); }
bool isLetter(char32_t c) { return u_isalpha(static_cast<UChar32>(c)); }
bool isDigit(char32_t c) { return u_isdigit(static_cast<UChar32>(c)); }
bool isNameChar(char32_t c) { return isLetter(c) || isDigit(c) || c == U'_' || c == U'.' || c == U'-'; }

std::string_view trimSpaces(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

std::string_view trimLeadingBlanks(std::string_view text) {
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t after = at;
        if (!isBlank(next(text, at, after))) break;
        at = after;
    }
    return text.substr(at);
}

std::string_view leadingName(std::string_view text) {
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t after = at;
        if (!isNameChar(next(text, at, after))) break;
        at = after;
    }
    return text.substr(0, at);
}

}  // namespace tolvan::LuaText
