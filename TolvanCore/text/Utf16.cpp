/*
 * Converts text between UTF-8 and UTF-16, changes its case and answers offset and code point
 * questions. The conversions and case functions test for pure ASCII first and then work unit by
 * unit; other text goes through ICU. Case mapping happens in UTF-16, so UTF-8 input is converted
 * there and back. ICU writes into a buffer sized beforehand, which is then cut to the length it
 * reports.
 */
#include "TolvanCore/text/Utf16.h"

#include <cstdint>
#include <type_traits>

#include <unicode/uchar.h>
#include <unicode/ustring.h>

namespace tolvan {
namespace {

template <class CharT>
bool isAscii(std::basic_string_view<CharT> text) {
    for (CharT c : text)
        if (static_cast<std::uint32_t>(static_cast<std::make_unsigned_t<CharT>>(c)) >= 128) return false;
    // Empty text counts as ASCII, so it takes the fast paths and never reaches ICU.
    return true;
}

// Narrows each unit to a char, so callers must have checked isAscii: U+0141 would otherwise come
// out as "a".
template <class CharT>
std::string asciiLower(std::basic_string_view<CharT> text) {
    std::string out(text.size(), '\0');
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = static_cast<char>(text[i]);
        out[i] = (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c;
    }
    return out;
}

}  // namespace

std::u16string utf16FromUtf8(std::string_view text) {
    // A UTF-8 text never has fewer bytes than its UTF-16 form has units.
    std::u16string out(text.size(), u'\0');
    if (isAscii(text)) {
        for (std::size_t i = 0; i < text.size(); ++i) out[i] = static_cast<char16_t>(text[i]);
        return out;
    }
    int32_t length = 0;
    UErrorCode status = U_ZERO_ERROR;
    u_strFromUTF8WithSub(reinterpret_cast<UChar*>(out.data()), static_cast<int32_t>(out.size()), &length, text.data(),
                         static_cast<int32_t>(text.size()), 0xFFFD, nullptr, &status);
    // "é" fills a two-unit buffer with one unit and is cut to length 1. A result that fills the
    // buffer exactly, such as U+FFFD for a single bad byte, only draws a missing-terminator
    // warning, which U_SUCCESS accepts. A real failure gives an empty text.
    out.resize(U_SUCCESS(status) ? static_cast<std::size_t>(length) : 0);
    return out;
}

std::string utf8FromUtf16(std::u16string_view text) {
    if (isAscii(text)) {
        std::string out(text.size(), '\0');
        for (std::size_t i = 0; i < text.size(); ++i) out[i] = static_cast<char>(text[i]);
        return out;
    }
    // Three bytes a unit at most: a surrogate pair takes four for two units.
    std::string out(text.size() * 3, '\0');
    int32_t length = 0;
    UErrorCode status = U_ZERO_ERROR;
    u_strToUTF8WithSub(out.data(), static_cast<int32_t>(out.size()), &length,
                       reinterpret_cast<const UChar*>(text.data()), static_cast<int32_t>(text.size()), 0xFFFD, nullptr,
                       &status);
    out.resize(U_SUCCESS(status) ? static_cast<std::size_t>(length) : 0);
    return out;
}

namespace {

using CaseMapping = int32_t (*)(UChar*, int32_t, const UChar*, int32_t, const char*, UErrorCode*);

// Full case mapping in the root locale; a mapping may lengthen the text.
std::u16string mapCase(std::u16string_view text, CaseMapping map) {
    std::u16string mapped(text.size() * 2 + 4, u'\0');
    UErrorCode status = U_ZERO_ERROR;
    const auto run = [&] {
        return map(reinterpret_cast<UChar*>(mapped.data()), static_cast<int32_t>(mapped.size()),
                   reinterpret_cast<const UChar*>(text.data()), static_cast<int32_t>(text.size()), "", &status);
    };
    int32_t length = run();
    if (status == U_BUFFER_OVERFLOW_ERROR) {
        // ICU functions do nothing when handed a failed status, so it must be cleared before the
        // retry. The first run reported the full length needed, so one retry is enough.
        status = U_ZERO_ERROR;
        mapped.resize(static_cast<std::size_t>(length) + 1);
        length = run();
    }
    if (U_FAILURE(status)) return std::u16string(text);
    mapped.resize(static_cast<std::size_t>(length));
    return mapped;
}

}  // namespace

std::u16string lowercased(std::u16string_view text) {
    if (isAscii(text)) {
        std::u16string out(text);
        for (char16_t& u : out)
            if (u >= 'A' && u <= 'Z') u = static_cast<char16_t>(u + 32);
        return out;
    }
    return mapCase(text, u_strToLower);
}

std::string uppercased(std::string_view text) {
    if (isAscii(text)) {
        std::string out(text);
        for (char& c : out)
            if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
        return out;
    }
    // The detour allows mappings that change the length: "straße" becomes "STRASSE".
    return utf8FromUtf16(mapCase(utf16FromUtf8(text), u_strToUpper));
}

std::string lowerUtf8(std::u16string_view text) {
    if (isAscii(text)) return asciiLower(text);
    return utf8FromUtf16(lowercased(text));
}

std::string lowercased(std::string_view text) {
    if (isAscii(text)) return asciiLower(text);
    return utf8FromUtf16(lowercased(utf16FromUtf8(text)));
}

// `lower` must already be lower-cased, as it is compared as it stands: "ABC" matches "abc", but
// "abc" does not match "ABC".
bool lowercasesTo(std::string_view text, std::string_view lower) {
    if (!isAscii(text)) return lowercased(text) == lower;
    // Also keeps the index into `lower` below within range.
    if (text.size() != lower.size()) return false;
    for (std::size_t i = 0; i < text.size(); ++i)
        if ((text[i] >= 'A' && text[i] <= 'Z' ? static_cast<char>(text[i] + 32) : text[i]) != lower[i]) return false;
    return true;
}

std::size_t utf16Offset(std::string_view utf8, std::size_t byteOffset) {
    if (byteOffset > utf8.size()) byteOffset = utf8.size();
    std::size_t units = 0;
    for (std::size_t i = 0; i < byteOffset; ++i) {
        const auto b = static_cast<unsigned char>(utf8[i]);
        // Continuation bytes add nothing; a lead byte from 0xF0 stands for a surrogate pair. For
        // "a" and U+1F600, offset 5 gives 1 + 2 = 3. Offset 2, inside the second character, also
        // gives 3, because its lead byte has been passed.
        if ((b & 0xC0) != 0x80) units += b >= 0xF0 ? 2 : 1;
    }
    return units;
}

char32_t codePointAt(std::u16string_view text, std::size_t index) {
    if (index >= text.size()) return 0;
    const char16_t u = text[index];
    // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. An unpaired surrogate, or an index
    // on the second half of a pair, returns that unit itself.
    if (u >= 0xD800 && u <= 0xDBFF && index + 1 < text.size() && text[index + 1] >= 0xDC00 && text[index + 1] <= 0xDFFF)
        return 0x10000 + ((static_cast<char32_t>(u) - 0xD800) << 10) + (text[index + 1] - 0xDC00);
    return u;
}

bool isUpperOrTitleCase(char32_t c) {
    if (c < 128) return c >= 'A' && c <= 'Z';
    const int8_t category = u_charType(static_cast<UChar32>(c));
    return category == U_UPPERCASE_LETTER || category == U_TITLECASE_LETTER;
}

}  // namespace tolvan
