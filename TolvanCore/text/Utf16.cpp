#include "TolvanCore/text/Utf16.h"

#include <unicode/uchar.h>
#include <unicode/ustring.h>

#include <vector>

namespace tolvan {

std::u16string utf16FromUtf8(std::string_view text) {
    std::u16string out;
    out.reserve(text.size());
    std::size_t i = 0;
    const std::size_t n = text.size();
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    while (i < n) {
        const unsigned char b = byte(i);
        if (b < 0x80) {
            out.push_back(b);
            ++i;
            continue;
        }
        char32_t c = 0xFFFD;
        std::size_t len = 1;
        auto cont = [&](std::size_t k) { return k < n && (byte(k) & 0xC0) == 0x80; };
        if ((b & 0xE0) == 0xC0 && b >= 0xC2 && cont(i + 1)) {
            c = ((b & 0x1F) << 6) | (byte(i + 1) & 0x3F);
            len = 2;
        } else if ((b & 0xF0) == 0xE0 && cont(i + 1) && cont(i + 2)) {
            c = ((b & 0x0F) << 12) | ((byte(i + 1) & 0x3F) << 6) | (byte(i + 2) & 0x3F);
            len = 3;
            if (c < 0x800 || (c >= 0xD800 && c <= 0xDFFF)) c = 0xFFFD;
        } else if ((b & 0xF8) == 0xF0 && cont(i + 1) && cont(i + 2) && cont(i + 3)) {
            c = ((b & 0x07) << 18) | ((byte(i + 1) & 0x3F) << 12) | ((byte(i + 2) & 0x3F) << 6) |
                (byte(i + 3) & 0x3F);
            len = 4;
            if (c < 0x10000 || c > 0x10FFFF) c = 0xFFFD;
        }
        i += len;
        if (c >= 0x10000) {
            c -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (c >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(c));
        }
    }
    return out;
}

std::string utf8FromUtf16(std::u16string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            c = 0xFFFD;
        }
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
        } else if (c < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (c >> 6)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else if (c < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (c >> 12)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (c >> 18)));
            out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
    return out;
}

std::u16string lowercased(std::u16string_view text) {
    bool ascii = true;
    for (char16_t u : text)
        if (u > 127) {
            ascii = false;
            break;
        }
    std::u16string out(text);
    if (ascii) {
        for (char16_t& u : out)
            if (u >= 'A' && u <= 'Z') u = static_cast<char16_t>(u + 32);
        return out;
    }
    UErrorCode status = U_ZERO_ERROR;
    std::vector<UChar> buffer(text.size() * 2 + 4);
    const int32_t length =
        u_strToLower(buffer.data(), static_cast<int32_t>(buffer.size()), reinterpret_cast<const UChar*>(text.data()),
                     static_cast<int32_t>(text.size()), "", &status);
    if (status == U_BUFFER_OVERFLOW_ERROR) {
        status = U_ZERO_ERROR;
        buffer.resize(static_cast<std::size_t>(length) + 1);
        u_strToLower(buffer.data(), static_cast<int32_t>(buffer.size()), reinterpret_cast<const UChar*>(text.data()),
                     static_cast<int32_t>(text.size()), "", &status);
    }
    if (U_FAILURE(status)) return out;
    return std::u16string(reinterpret_cast<const char16_t*>(buffer.data()), static_cast<std::size_t>(length));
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
