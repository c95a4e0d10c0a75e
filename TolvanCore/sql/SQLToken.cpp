/*
 * Gives a token's text as UTF-8, lower-cased or as an identifier, and compares it with ASCII
 * words. The asUtf8 and lowerOf overloads pick the conversion by unit type, so one template body
 * serves both UTF-16 and UTF-8 text.
 */
#include "TolvanCore/sql/SQLToken.h"

#include "TolvanCore/text/Utf16.h"

namespace tolvan {
namespace {

std::string asUtf8(std::u16string_view text) { return utf8FromUtf16(text); }
std::string asUtf8(std::string_view text) { return std::string(text); }
std::string lowerOf(std::u16string_view text) { return lowerUtf8(text); }
std::string lowerOf(std::string_view text) { return lowercased(text); }

}  // namespace

template <class CharT>
std::string BasicSQLToken<CharT>::lower() const {
    return lowerOf(text);
}

template <class CharT>
std::string BasicSQLToken<CharT>::utf8() const {
    return asUtf8(text);
}

template <class CharT>
std::string BasicSQLToken<CharT>::name() const {
    if (kind != Kind::Quoted || text.empty()) return lower();
    const CharT quote = text.front();
    std::basic_string_view<CharT> body = text.substr(1);
    // A token cut by the end of the text has no closing quote to drop.
    if (closed && !body.empty()) body.remove_suffix(1);
    // Bracketed names return as they stand, so a doubled "]" stays doubled.
    if (quote == CharT('[')) return asUtf8(body);
    std::basic_string<CharT> collapsed;
    collapsed.reserve(body.size());
    for (std::size_t i = 0; i < body.size(); ++i) {
        collapsed.push_back(body[i]);
        // Skips the second quote of a pair: "a""b" in double quotes gives a"b.
        if (body[i] == quote && i + 1 < body.size() && body[i + 1] == quote) ++i;
    }
    return asUtf8(std::basic_string_view<CharT>(collapsed));
}

template <class CharT>
bool BasicSQLToken<CharT>::isKeyword(std::string_view word) const {
    if (kind != Kind::Word || text.size() != word.size()) return false;
    for (std::size_t i = 0; i < word.size(); ++i) {
        // Going through the unsigned type keeps a byte such as 0xC3 from being sign-extended where
        // char is signed.
        auto c = static_cast<std::uint32_t>(static_cast<std::make_unsigned_t<CharT>>(text[i]));
        if (c >= 'A' && c <= 'Z') c += 32;
        if (c != static_cast<unsigned char>(word[i])) return false;
    }
    return true;
}

template <class CharT>
bool BasicSQLToken<CharT>::isSymbol(std::string_view symbol) const {
    if (kind != Kind::Symbol || text.size() != symbol.size()) return false;
    for (std::size_t i = 0; i < symbol.size(); ++i)
        if (static_cast<std::uint32_t>(static_cast<std::make_unsigned_t<CharT>>(text[i])) !=
            static_cast<unsigned char>(symbol[i]))
            return false;
    return true;
}

// The header declares these two extern, so their member definitions are emitted here.
template struct BasicSQLToken<char16_t>;
template struct BasicSQLToken<char>;

}  // namespace tolvan
