#include "TolvanCore/text/ValidUtf8.h"

#include <cstdint>

#include "TolvanCore/text/Utf16.h"

namespace tolvan {
namespace {

bool isContinuation(std::uint8_t b, std::uint8_t low = 0x80, std::uint8_t high = 0xBF) {
    return b >= low && b <= high;
}

}  // namespace

bool isValidUtf8(std::string_view bytes) {
    const auto* s = reinterpret_cast<const std::uint8_t*>(bytes.data());
    const std::size_t n = bytes.size();
    std::size_t i = 0;
    while (i < n) {
        const std::uint8_t c = s[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        // The second byte's range excludes overlong forms, surrogates and
        // code points above U+10FFFF.
        std::size_t length = 0;
        std::uint8_t low = 0x80, high = 0xBF;
        if (c >= 0xC2 && c <= 0xDF) {
            length = 2;
        } else if (c >= 0xE0 && c <= 0xEF) {
            length = 3;
            if (c == 0xE0) low = 0xA0;
            if (c == 0xED) high = 0x9F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            length = 4;
            if (c == 0xF0) low = 0x90;
            if (c == 0xF4) high = 0x8F;
        } else {
            return false;
        }
        if (n - i < length || !isContinuation(s[i + 1], low, high)) return false;
        for (std::size_t k = 2; k < length; ++k) {
            if (!isContinuation(s[i + k])) return false;
        }
        i += length;
    }
    return true;
}

std::string withValidUtf8(std::string_view bytes) {
    // Most output is valid; only the rest takes the round trip through UTF-16.
    if (isValidUtf8(bytes)) return std::string(bytes);
    return utf8FromUtf16(utf16FromUtf8(bytes));
}

}  // namespace tolvan
