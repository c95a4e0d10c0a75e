#include "TolvanCore/text/Utf16.h"

#include <unicode/uchar.h>
#include <unicode/ustring.h>

#include <cstdint>
#include <type_traits>
#include <vector>

namespace tolvan {

namespace {

template <class CharT>
bool isAscii(std::basic_string_view<CharT> text) {
    for (CharT c : text)
        if (static_cast<std::uint32_t>(static_cast<std::make_unsigned_t<CharT>>(c)) >= 128) return false;
    return true;
}

}  // namespace

std::u16string utf16FromUtf8(std::string_view text) {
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

std::string utf8FromUtf16(std::u16string_view text) {
    if (isAscii(text)) {
        std::string out(text.size(), '\0');
        for (std::size_t i = 0; i < text.size(); ++i) out[i] = static_cast<char>(text[i]);
        return out;
    }
    std::string out(text.size() * 3, '\0');
    int32_t length = 0;
    UErrorCode status = U_ZERO_ERROR;
    u_strToUTF8WithSub(out.data(), static_cast<int32_t>(out.size()), &length,
                       reinterpret_cast<const UChar*>(text.data()), static_cast<int32_t>(text.size()), 0xFFFD,
                       nullptr, &status);
    out.resize(U_SUCCESS(status) ? static_cast<std::size_t>(length) : 0);
    return out;
}

std::size_t utf16Offset(std::string_view utf8, std::size_t byteOffset) {
    if (byteOffset > utf8.size()) byteOffset = utf8.size();
    std::size_t units = 0;
    for (std::size_t i = 0; i < byteOffset; ++i) {
        const auto b = static_cast<unsigned char>(utf8[i]);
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
            bytes += 4;
            ++i;
        } else bytes += 3;
    }
    return bytes;
}

namespace {

using CaseMapping = int32_t (*)(UChar*, int32_t, const UChar*, int32_t, const char*, UErrorCode*);

// ICU's full case mapping in the root locale. A mapping may lengthen the text
// (İ lowers to i and a combining dot, ß uppers to SS); on failure the text
// comes back unchanged.
std::u16string mapCase(std::u16string_view text, CaseMapping map) {
    UErrorCode status = U_ZERO_ERROR;
    std::vector<UChar> buffer(text.size() * 2 + 4);
    const auto source = reinterpret_cast<const UChar*>(text.data());
    const auto sourceLength = static_cast<int32_t>(text.size());
    const int32_t length = map(buffer.data(), static_cast<int32_t>(buffer.size()), source, sourceLength, "", &status);
    if (status == U_BUFFER_OVERFLOW_ERROR) {
        status = U_ZERO_ERROR;
        buffer.resize(static_cast<std::size_t>(length) + 1);
        map(buffer.data(), static_cast<int32_t>(buffer.size()), source, sourceLength, "", &status);
    }
    if (U_FAILURE(status)) return std::u16string(text);
    return std::u16string(reinterpret_cast<const char16_t*>(buffer.data()), static_cast<std::size_t>(length));
}

template <class CharT>
std::basic_string<CharT> asciiCase(std::basic_string_view<CharT> text, bool upper) {
    std::basic_string<CharT> out(text);
    for (CharT& c : out) {
        if (upper && c >= 'a' && c <= 'z') c = static_cast<CharT>(c - 32);
        if (!upper && c >= 'A' && c <= 'Z') c = static_cast<CharT>(c + 32);
    }
    return out;
}

}  // namespace

std::u16string lowercased(std::u16string_view text) {
    if (isAscii(text)) return asciiCase(text, false);
    return mapCase(text, u_strToLower);
}

std::string lowercased(std::string_view text) {
    if (isAscii(text)) return asciiCase(text, false);
    return utf8FromUtf16(mapCase(utf16FromUtf8(text), u_strToLower));
}

std::string uppercased(std::string_view text) {
    if (isAscii(text)) return asciiCase(text, true);
    return utf8FromUtf16(mapCase(utf16FromUtf8(text), u_strToUpper));
}

char32_t codePointAt(std::u16string_view text, std::size_t index) {
    if (index >= text.size()) return 0;
    const char16_t u = text[index];
    if (u >= 0xD800 && u <= 0xDBFF && index + 1 < text.size() && text[index + 1] >= 0xDC00 && text[index + 1] <= 0xDFFF)
        return 0x10000 + ((static_cast<char32_t>(u) - 0xD800) << 10) + (text[index + 1] - 0xDC00);
    return u;
}

bool isUpperOrTitleCase(char32_t c) {
    if (c < 128) return c >= 'A' && c <= 'Z';
    const int8_t category = u_charType(static_cast<UChar32>(c));
    return category == U_UPPERCASE_LETTER || category == U_TITLECASE_LETTER;
}

bool isWhiteSpace(char32_t c) {
    if (c < 128) return c == ' ' || (c >= 0x09 && c <= 0x0D);
    return u_isUWhiteSpace(static_cast<UChar32>(c));
}

bool isHorizontalSpace(char32_t c) {
    if (c < 128) return c == ' ' || c == '\t';
    return u_isblank(static_cast<UChar32>(c));
}

}  // namespace tolvan
