/*
 * Converts SQL text between UTF-16 and UTF-8, lower-cases it and maps offsets between the two.
 * Pure ASCII is copied unit by unit; other text goes through ICU, with U+FFFD in place of broken
 * sequences. The offset functions only count lengths and convert nothing.
 */
#include "TolvanCore/sql/SQLUnicode.h"

#include <unicode/uchar.h>
#include <unicode/ustring.h>

namespace tolvan {
namespace {

template <class CharT>
bool isAscii(std::basic_string_view<CharT> text) {
    for (CharT c : text)
        if (static_cast<std::uint32_t>(static_cast<std::make_unsigned_t<CharT>>(c)) >= 128) return false;
    return true;
}

// Callers check isAscii first, as the narrowing cast would cut other units.
template <class CharT>
std::string asciiLower(std::basic_string_view<CharT> text) {
    std::string out(text.size(), '\0');
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = static_cast<char>(text[i]);
        out[i] = (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c;
    }
    return out;
}

}  // namespace

std::string toUtf8(std::u16string_view text) {
    if (isAscii(text)) {
        std::string out(text.size(), '\0');
        for (std::size_t i = 0; i < text.size(); ++i) out[i] = static_cast<char>(text[i]);
        return out;
    }
    // Three bytes per unit always suffice: a single unit needs at most three, and a surrogate pair
    // needs four for its two units.
    std::string out(text.size() * 3, '\0');
    int32_t length = 0;
    UErrorCode status = U_ZERO_ERROR;
    u_strToUTF8WithSub(out.data(), static_cast<int32_t>(out.size()), &length,
                       reinterpret_cast<const UChar*>(text.data()), static_cast<int32_t>(text.size()), 0xFFFD,
                       nullptr, &status);
    // An exactly full buffer only raises a not-terminated warning, which counts as success; a real
    // failure gives an empty string.
    out.resize(U_SUCCESS(status) ? static_cast<std::size_t>(length) : 0);
    return out;
}

std::u16string toUtf16(std::string_view text) {
    // UTF-16 never needs more units than UTF-8 has bytes: four bytes make at most a pair when well
    // formed.
    std::u16string out(text.size(), u'\0');
    if (isAscii(text)) {
        for (std::size_t i = 0; i < text.size(); ++i) out[i] = static_cast<char16_t>(text[i]);
        return out;
    }
    int32_t length = 0;
    UErrorCode status = U_ZERO_ERROR;
    u_strFromUTF8WithSub(reinterpret_cast<UChar*>(out.data()), static_cast<int32_t>(out.size()), &length,
                         text.data(), static_cast<int32_t>(text.size()), 0xFFFD, nullptr, &status);
    out.resize(U_SUCCESS(status) ? static_cast<std::size_t>(length) : 0);
    return out;
}

std::string lowerUtf8(std::u16string_view text) {
    if (isAscii(text)) return asciiLower(text);
    // Lower-casing may lengthen a string (İ becomes i and a combining dot).
    std::u16string lowered(text.size() * 2 + 4, u'\0');
    UErrorCode status = U_ZERO_ERROR;
    int32_t length = u_strToLower(reinterpret_cast<UChar*>(lowered.data()), static_cast<int32_t>(lowered.size()),
                                  reinterpret_cast<const UChar*>(text.data()), static_cast<int32_t>(text.size()),
                                  "", &status);
    // If ICU fails, the text comes back converted but with its case unchanged.
    if (U_FAILURE(status)) return toUtf8(text);
    lowered.resize(static_cast<std::size_t>(length));
    return toUtf8(lowered);
}

std::string lowerUtf8(std::string_view text) {
    if (isAscii(text)) return asciiLower(text);
    return lowerUtf8(std::u16string_view(toUtf16(text)));
}

std::size_t utf16Offset(std::string_view utf8, std::size_t byteOffset) {
    if (byteOffset > utf8.size()) byteOffset = utf8.size();
    std::size_t units = 0;
    for (std::size_t i = 0; i < byteOffset; ++i) {
        const auto b = static_cast<unsigned char>(utf8[i]);
        // Continuation bytes add nothing and lead bytes from 0xF0 add a pair. An offset inside a
        // character therefore counts it whole: in "aé", byte offset 2 gives 2.
        if ((b & 0xC0) != 0x80) units += b >= 0xF0 ? 2 : 1;
    }
    return units;
}

std::size_t utf8Offset(std::u16string_view utf16, std::size_t unitOffset) {
    if (unitOffset > utf16.size()) unitOffset = utf16.size();
    std::size_t bytes = 0;
    for (std::size_t i = 0; i < unitOffset; ++i) {
        const char16_t c = utf16[i];
        if (c < 0x80) bytes += 1;
        else if (c < 0x800) bytes += 2;
        else if (c >= 0xD800 && c <= 0xDBFF && i + 1 < utf16.size() && utf16[i + 1] >= 0xDC00 &&
                 utf16[i + 1] <= 0xDFFF) {
            // The pair is looked up in the whole text, so an offset between its halves also counts
            // all four bytes. A lone surrogate counts three, the size of the U+FFFD that toUtf8
            // writes for it.
            bytes += 4;
            ++i;
        } else bytes += 3;
    }
    return bytes;
}

}  // namespace tolvan
